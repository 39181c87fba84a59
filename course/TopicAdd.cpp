/*
 * Inserts a topic under an existing discipline. The arguments are read before the database is
 * opened; then one transaction looks up the discipline, picks the code, checks the name and writes
 * the row. The discipline's name found on the way is kept for the checks and the final message.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunTopicAdd(const AdminArgs& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("topic's name"));
    // A missing option is a usage error, raised before the store is opened, unlike an unknown
    // discipline, which takes a query to find out.
    if (!a.values.contains(QStringLiteral("--discipline")))
        throw EUsageError(CourseBuild::tr("The topic's discipline is missing: give --discipline KOD (a kod_disz)."));
    const qint64 disz = Code(a.values.value(QStringLiteral("--discipline")), QStringLiteral("--discipline"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    QString discipline;
    InTransaction(db, [&] {
        // An invalid QVariant stands for no such discipline. The lookup shares the transaction
        // with the insert, and the throw leaves the callback before anything is written.
        const QVariant d = One(db, QStringLiteral("SELECT disziplina FROM disciplina WHERE kod_disz = ?"), {disz});
        if (!d.isValid())
            throw EToolError(CourseBuild::tr("There is no discipline %1; \"uchebnik-admin course show\" lists them, "
                                             "\"discipline add\" makes one.")
                                 .arg(disz));
        discipline = d.toString();
        kod = NextCode(db, QStringLiteral("tema"), QStringLiteral("kod_tema"));
        // The name is checked against this discipline, and the check comes before the insert.
        RequireNewTopicName(db, disz, discipline, name);
        Run(db, QStringLiteral("INSERT INTO tema (kod_tema, tema, kod_disz) VALUES (?, ?, ?)"), {kod, name, disz});
    });
    io.Out(CourseBuild::tr("Added topic %1 \"%2\" to discipline %3 \"%4\".\n").arg(kod).arg(name).arg(disz).arg(discipline));
    return kExitOk;
}

} // namespace

AdminCommand TopicAddCommand()
{
    return {QStringLiteral("topic add"), QStringLiteral("topic add {DIR | --server CONNINFO} --discipline KOD NAME"), CourseBuild::tr("add a topic to a discipline"),
        CourseBuild::tr("Adds a topic with the next free code (kod_tema) to the discipline KOD.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: add it to that server database\n"
                        "\n"
                        "Example: uchebnik-admin topic add /srv/course --discipline 1 \"Устройство компьютера\"\n"),
        {QStringLiteral("--discipline"), kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("NAME")}, RunTopicAdd, {}, true};
}
