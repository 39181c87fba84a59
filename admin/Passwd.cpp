/*
 * Implements the "passwd" command, which replaces one student's password. RunPasswd first settles
 * what can fail without the password (the code, the store, the student, the hasher), then reads
 * the password and leaves hashing and storing to SetPassword.
 */
#include "admin/AdminCommands.h"

#include "admin/PasswordInput.h"
#include "admin/Students.h"
#include "command/StoreFile.h"
#include "data/Passwords.h"

#include <QDir>

namespace {

int RunPasswd(const AdminArgs& a, const AdminIo& io)
{
    const int kod = WholeNumber(a.positional[1], QStringLiteral("KOD_STUDENT"));
    const auto store = StoreFor(a);
    QSqlDatabase db = store->Db();
    // SetPassword checks the student again; checking here spares the user typing a password for a
    // code that does not exist.
    RequireStudent(db, kod);
    PasswordHasher::ForStore(db).RequireAcceptedStrength(); // before anyone types a password
    const QString password = ReadNewPassword(io);
    // Filled when another student has the same password. It is printed after the update, as a
    // shared password does not stop the change.
    QStringList warnings;
    SetPassword(db, kod, password, warnings);
    PrintWarnings(io, warnings);
    io.Out(AdminTool::tr("The new password of student %1 is stored (as a hash).\n").arg(kod));
    return kExitOk;
}

} // namespace

AdminCommand PasswdCommand()
{
    return {QStringLiteral("passwd"), QStringLiteral("passwd {DIR | --server CONNINFO} KOD_STUDENT"),
        AdminTool::tr("set a student's password from standard input"),
        AdminTool::tr("Stores the hash of a new password for the student KOD_STUDENT. The password is\n"
                      "read from standard input: one line, taken as it is (blanks count); on a\n"
                      "terminal it is asked twice without echo. With --server CONNINFO in place of\n"
                      "DIR, in the server database.\n"),
        {kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("KOD_STUDENT")}, RunPasswd, {}, true};
}
