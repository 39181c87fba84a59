/*
 * Prints the rows of the table wid as tab-separated lines through io.Out and their count through
 * io.Err, which keeps the count out of the list. The store is opened read-only, and
 * KindListCommand ties RunKindList to its name and help text.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "command/NameRules.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunKindList(const AdminArgs& a, const AdminIo& io)
{
    CommandStore s(a, db::StoreAccess::ReadOnly);
    // IS NULL gives 1 for a null code, so DESC puts those rows first whatever the database's own
    // null order; rowid settles duplicate codes.
    QSqlQuery q = Run(s.Db(), QStringLiteral("SELECT wid, wid_dejat FROM wid ORDER BY wid IS NULL DESC, wid, rowid"));
    int n = 0;
    while (q.next()) {
        // A null code prints as an empty column and reaches KindMeaning as 0.
        io.Out(QStringLiteral("%1\t%2\t%3\n").arg(q.value(0).toString(), NameRules::Escaped(q.value(1).toString()), KindMeaning(q.value(0).toLongLong())));
        ++n;
    }
    io.Err(CourseBuild::tr("%n kinds\n", nullptr, n));
    return kExitOk;
}

} // namespace

AdminCommand KindListCommand()
{
    return {QStringLiteral("kind list"), QStringLiteral("kind list {DIR | --server CONNINFO}"), CourseBuild::tr("list the lesson kinds"),
        CourseBuild::tr("Lists the lesson kinds (table wid), tab-separated: code, name and how the textbook\n"
                        "opens its lessons (3 reference window, 5 video, 6 sound, 8 test, others a page).\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: the kinds of that server database\n"
                        "\n"
                        "Example: uchebnik-admin kind list /srv/course\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunKindList, {}, true};
}
