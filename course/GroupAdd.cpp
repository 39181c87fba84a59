/*
 * Adds one student group to an existing speciality. The name and the speciality code are read from
 * the arguments before the store is opened. The check of the speciality, the choice of the next
 * code and the insert then share one InTransaction call.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunGroupAdd(const AdminArgs& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("group's name"));
    // Tested separately so that a forgotten option gets its own message instead of passing an
    // empty string to Code.
    if (!a.values.contains(QStringLiteral("--spec")))
        throw EUsageError(CourseBuild::tr("The group's speciality is missing: give --spec KOD (a kod_spec)."));
    const qint64 spec = Code(a.values.value(QStringLiteral("--spec")), QStringLiteral("--spec"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    InTransaction(db, [&] {
        // Comes before the insert, in the same transaction, so that a group is not written for a
        // speciality that fails the check.
        RequireSpeciality(db, spec);
        kod = NextCode(db, QStringLiteral("gruppa"), QStringLiteral("kod_gruppa"));
        Run(db, QStringLiteral("INSERT INTO gruppa (kod_gruppa, gruppa, kod_spec) VALUES (?, ?, ?)"), {kod, name, spec});
    });
    io.Out(CourseBuild::tr("Added group %1 \"%2\" of speciality %3.\n").arg(kod).arg(name).arg(spec));
    return kExitOk;
}

} // namespace

AdminCommand GroupAddCommand()
{
    return {QStringLiteral("group add"), QStringLiteral("group add {DIR | --server CONNINFO} NAME --spec KOD"), CourseBuild::tr("add a group of a speciality"),
        CourseBuild::tr("Adds a group with the next free code (kod_gruppa) to the speciality KOD.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: add it to that server database\n"
                        "\n"
                        "Example: uchebnik-admin group add /srv/course ПО-21 --spec 1\n"),
        {QStringLiteral("--spec"), kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("NAME")}, RunGroupAdd, {}, true};
}
