/*
 * Inserts one row into spec from the command line: the name is taken from the arguments before the
 * database is opened, and the confirmation with the new code is printed after the transaction has
 * returned. The factory below ties this handler to its syntax, help and options.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunSpecialityAdd(const AdminArgs& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("speciality's name"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    // NextCode reads the table and the insert uses its result, so both belong in one transaction.
    // kod is captured by reference for the message.
    InTransaction(db, [&] {
        kod = NextCode(db, QStringLiteral("spec"), QStringLiteral("kod_spec"));
        Run(db, QStringLiteral("INSERT INTO spec (kod_spec, spec) VALUES (?, ?)"), {kod, name});
    });
    io.Out(CourseBuild::tr("Added speciality %1 \"%2\".\n").arg(kod).arg(name));
    return kExitOk;
}

} // namespace

AdminCommand SpecialityAddCommand()
{
    return {QStringLiteral("speciality add"), QStringLiteral("speciality add {DIR | --server CONNINFO} NAME"), CourseBuild::tr("add a speciality"),
        CourseBuild::tr("Adds a speciality with the next free code (kod_spec) and prints the code.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: add it to that server database\n"
                        "\n"
                        "Example: uchebnik-admin speciality add /srv/course \"Программное обеспечение\"\n"),
        {kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("NAME")}, RunSpecialityAdd, {}, true};
}
