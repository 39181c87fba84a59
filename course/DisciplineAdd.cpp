/*
 * Adds one discipline row and a spec_disc row for each speciality that is to learn it. The
 * arguments are turned into a name and a list of distinct codes before the store is opened, so a
 * usage error leaves the database untouched. The speciality checks, the choice of the code and the
 * inserts all run inside one InTransaction call, and the confirmation is printed only after it
 * returns.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunDisciplineAdd(const AdminArgs& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("discipline's name"));
    QList<qint64> specs;
    // Repeated codes are dropped and the order given is kept: --spec 2 --spec 1 --spec 2 gives 2,
    // 1. A repeat left in would insert the same link twice below. Without the option the list is
    // empty and the check after the loop throws.
    for (const QString& v : a.lists.value(QStringLiteral("--spec"))) {
        const qint64 k = Code(v, QStringLiteral("--spec"));
        if (!specs.contains(k))
            specs << k;
    }
    if (specs.isEmpty())
        throw EUsageError(CourseBuild::tr("Name the specialities that learn the discipline: --spec KOD, once for each."));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    // Declared outside the lambda because the message printed after the transaction needs the
    // code.
    qint64 kod = 0;
    InTransaction(db, [&] {
        for (qint64 spec : specs)
            RequireSpeciality(db, spec);
        kod = NextCode(db, QStringLiteral("disciplina"), QStringLiteral("kod_disz"));
        RequireNewDisciplineName(db, specs, name);
        Run(db, QStringLiteral("INSERT INTO disciplina (kod_disz, disziplina) VALUES (?, ?)"), {kod, name});
        for (qint64 spec : specs)
            Run(db, QStringLiteral("INSERT INTO spec_disc (kod_disz, kod_spec) VALUES (?, ?)"), {kod, spec});
    });
    QStringList shown;
    for (qint64 spec : specs)
        shown << QString::number(spec);
    // The list's noun agrees with one or several, whatever the last digit of the count.
    io.Out(CourseBuild::tr("Added discipline %1 \"%2\" for specialities %3.\n", nullptr, specs.size() == 1 ? 1 : 2).arg(kod).arg(name, shown.join(QStringLiteral(", "))));
    return kExitOk;
}

} // namespace

AdminCommand DisciplineAddCommand()
{
    return {QStringLiteral("discipline add"), QStringLiteral("discipline add {DIR | --server CONNINFO} NAME --spec KOD [--spec KOD ...]"),
        CourseBuild::tr("add a discipline for specialities"),
        CourseBuild::tr("Adds a discipline with the next free code (kod_disz), offered to every speciality\n"
                        "given with --spec (at least one).\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: add it to that server database\n"
                        "\n"
                        "Example: uchebnik-admin discipline add /srv/course Информатика --spec 1 --spec 2\n"),
        {kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("NAME")}, RunDisciplineAdd, {QStringLiteral("--spec")}, true};
}
