/*
 * Implements the "students add" command. RunStudentsAdd checks the options, opens the store and
 * checks the group before it asks for a password, then lets AddStudent choose the code and insert
 * the row. Warnings and the confirmation with the new code follow once AddStudent has returned.
 */
#include "admin/AdminCommands.h"

#include "admin/PasswordInput.h"
#include "admin/Students.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "data/Passwords.h"

#include <QDir>

namespace {

int RunStudentsAdd(const AdminArgs& a, const AdminIo& io)
{
    // Tests whether the option was given, not what it holds: an empty name passes here and is
    // refused by AddStudent. Both missing-option checks come before the store is opened.
    if (!a.values.contains(QStringLiteral("--fio")))
        throw EUsageError(AdminTool::tr("The student's name is missing: give --fio \"Surname Name\"."));
    if (!a.values.contains(QStringLiteral("--group")))
        throw EUsageError(AdminTool::tr("The student's group is missing: give --group KOD (a kod_gruppa)."));
    const QString fio = a.values.value(QStringLiteral("--fio"));
    // The option's name is passed along with its value, as the argument's name is in the passwd
    // command.
    const int group = WholeNumber(a.values.value(QStringLiteral("--group")), QStringLiteral("--group"));
    const auto store = StoreFor(a);
    QSqlDatabase db = store->Db();
    // AddStudent repeats this check; done here, a wrong group code ends the command before the
    // password prompt.
    RequireGroup(db, group);
    PasswordHasher::ForStore(db).RequireAcceptedStrength(); // before anyone types a password
    const QString password = ReadNewPassword(io);
    QStringList warnings;
    // A shared password still adds the student and returns a code; the note about it arrives in
    // warnings.
    const int kod = AddStudent(db, fio, group, password, warnings);
    PrintWarnings(io, warnings);
    io.Out(AdminTool::tr("Added student %1 (%2) to group %3; the password is stored as a hash.\n")
               .arg(kod)
               .arg(fio)
               .arg(group));
    return kExitOk;
}

} // namespace

AdminCommand StudentsAddCommand()
{
    // RunStudentsAdd requires --fio and --group itself, since here they are listed merely as
    // options that take a value, next to --server.
    return {QStringLiteral("students add"), QStringLiteral("students add {DIR | --server CONNINFO} --fio NAME --group KOD"),
        AdminTool::tr("add a student; password from standard input"),
        AdminTool::tr("Adds a student with the next free code to the group KOD (a kod_gruppa). The\n"
                      "password is read from standard input (asked twice, without echo, on a\n"
                      "terminal) and stored as a hash. A warning says when another student has the\n"
                      "same password: the sign-in finds the first of them only. With --server\n"
                      "CONNINFO in place of DIR, in the server database.\n"),
        {QStringLiteral("--fio"), QStringLiteral("--group"), kServerOption}, {}, {QStringLiteral("DIR")}, RunStudentsAdd, {}, true};
}
