/*
 * Adds a lesson kind under a code chosen by the caller, unlike groups and disciplines, which take
 * the next free one. The code matters because it decides how lessons of that kind open, so the
 * confirmation also prints its meaning. Code and name are read before the store is opened.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunKindAdd(const AdminArgs& a, const AdminIo& io)
{
    const qint64 wid = Code(a.positional[1], QStringLiteral("WID"));
    const QString name = Name(a.positional[2], CourseBuild::tr("kind's name"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    InTransaction(db, [&] { InsertKind(db, wid, name); });
    // Name and meaning are filled in by one arg call, so a percent sign in the name cannot swallow
    // the text that follows.
    io.Out(CourseBuild::tr("Added kind %1 \"%2\": its %3.\n").arg(wid).arg(name, KindMeaning(wid)));
    return kExitOk;
}

} // namespace

AdminCommand KindAddCommand()
{
    return {QStringLiteral("kind add"), QStringLiteral("kind add {DIR | --server CONNINFO} WID NAME"), CourseBuild::tr("add a lesson kind"),
        CourseBuild::tr("Adds the lesson kind WID. The code decides how its lessons open: 3 in the\n"
                        "reference window, 5 as video, 6 as sound, 8 as a test, any other as a page.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: add it to that server database\n"
                        "\n"
                        "Example: uchebnik-admin kind add /srv/course 2 Иллюстрация\n"),
        {kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("WID"), QStringLiteral("NAME")}, RunKindAdd, {}, true};
}
