/*
 * Lists the students of a store, adds one, sets passwords and checks that a student or group code
 * exists. AddStudent and SetPassword work alike: check the code, hash the password, look for other
 * students with an equal hash, then write. A match adds a warning but does not stop the write. The
 * failed checks raise EToolError before a row is changed.
 */
#include "admin/Students.h"

#include "command/NameRules.h"
#include "command/NewCode.h"

#include "data/Passwords.h"
#include "data/Statement.h"
#include "command/ToolError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using db::Exec;

// Codes of the other students whose stored hash equals `hash`.
QStringList SharingStudents(const QSqlDatabase& db, const QString& hash, const QVariant& except)
{
    // Compares stored hashes, so a shared password is found only where the hasher gives equal text
    // for equal passwords.
    QSqlQuery q = Exec(db, QStringLiteral("SELECT kod_student FROM fio_student WHERE pas = ? ORDER BY rowid"), {hash});
    QStringList codes;
    // A null `except` leaves nobody out. SetPassword passes the student's own code, since setting
    // the same password again would match the student's own row: with matches 4 and 7 and `except`
    // 7, the result is 4.
    while (q.next())
        if (except.isNull() || q.value(0).toLongLong() != except.toLongLong())
            codes << q.value(0).toString();
    return codes;
}

// One code and several codes have separate sentences, so each can be translated with its own
// grammar.
QString ShareWarning(const QStringList& codes)
{
    if (codes.size() == 1)
        return Students::tr("student %1 already has the same password; the sign-in finds the first of them only, "
                            "so give one of them another password with \"uchebnik-admin passwd\".")
            .arg(codes.first());
    return Students::tr("students %1 already have the same password; the sign-in finds the first of them only, "
                        "so give one of them another password with \"uchebnik-admin passwd\".")
        .arg(codes.join(QStringLiteral(", ")));
}

} // namespace

QList<StudentRow> ListStudents(const QSqlDatabase& db)
{
    // The group name comes from a subquery, so a student whose group is missing is still listed,
    // with an empty name; LIMIT 1 keeps it to one value if a group code occurs twice. The password
    // column is just a yes or no, false for NULL and for an empty string, and the hash itself is
    // not fetched.
    QSqlQuery q = Exec(db, QStringLiteral("SELECT f.kod_student, f.fio, f.kod_gruppa, "
                                         "(SELECT g.gruppa FROM gruppa g WHERE g.kod_gruppa = f.kod_gruppa LIMIT 1), "
                                         "f.pas IS NOT NULL AND f.pas <> '' "
                                         "FROM fio_student f ORDER BY f.kod_student, f.rowid"));
    QList<StudentRow> rows;
    while (q.next()) {
        StudentRow r;
        // The code and the group stay QVariant, so a NULL in the database is not turned into 0.
        r.kod = q.value(0);
        r.fio = q.value(1).toString();
        r.group = q.value(2);
        r.groupName = q.value(3).toString();
        r.hasPassword = q.value(4).toBool();
        rows.append(r);
    }
    return rows;
}

void RequireStudent(const QSqlDatabase& db, int kodStudent)
{
    QSqlQuery s = Exec(db, QStringLiteral("SELECT count(*) FROM fio_student WHERE kod_student = ?"), {kodStudent});
    if (!s.next() || s.value(0).toInt() == 0)
        throw EToolError(Students::tr("There is no student %1 in the store; \"uchebnik-admin students list\" "
                                      "shows the codes (kod_student).")
                             .arg(kodStudent));
}

void RequireGroup(const QSqlDatabase& db, int kodGruppa)
{
    QSqlQuery g = Exec(db, QStringLiteral("SELECT count(*) FROM gruppa WHERE kod_gruppa = ?"), {kodGruppa});
    if (!g.next() || g.value(0).toInt() == 0)
        throw EToolError(Students::tr("There is no group %1 in the store; give the code of an existing "
                                      "group (kod_gruppa) with --group; \"uchebnik-admin group list\" shows them.")
                             .arg(kodGruppa));
}

// Checks the name and group and hashes the password before the transaction starts, so a refusal
// there has nothing to undo. Choosing the code, looking for shared passwords and inserting then
// happen inside it.
int AddStudent(QSqlDatabase& db, const QString& fio, int group, const QString& password, QStringList& warnings)
{
    if (fio.trimmed().isEmpty())
        throw EToolError(Students::tr("The student's name is empty; give it with --fio \"Surname Name\"."));
    NameRules::RequirePrintable(fio, Students::tr("student's name"));
    RequireGroup(db, group);
    const PasswordHasher hasher = PasswordHasher::ForStore(db);
    hasher.RequireAcceptedStrength();
    const QString hash = hasher.Hash(password);
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    int kod = 0;
    try {
        kod = int(NextCode(db, QStringLiteral("fio_student"), QStringLiteral("kod_student")));
        // Runs before the INSERT, so the new student cannot match, and nobody has to be left out.
        const QStringList sharing = SharingStudents(db, hash, QVariant());
        Exec(db, QStringLiteral("INSERT INTO fio_student (kod_student, fio, kod_gruppa, pas) VALUES (?, ?, ?, ?)"),
            {kod, fio, group, hash});
        if (!sharing.isEmpty())
            warnings << ShareWarning(sharing);
    } catch (...) {
        // Ends the transaction before the error goes on unchanged, so the connection is not left
        // inside it.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
    return kod;
}

// Unlike AddStudent it opens no transaction: the one UPDATE is the only write.
void SetPassword(QSqlDatabase& db, int kodStudent, const QString& password, QStringList& warnings)
{
    RequireStudent(db, kodStudent);
    const PasswordHasher hasher = PasswordHasher::ForStore(db);
    hasher.RequireAcceptedStrength();
    const QString hash = hasher.Hash(password);
    // Looked up before the UPDATE, without this student, whose old hash may equal the new one.
    const QStringList sharing = SharingStudents(db, hash, kodStudent);
    Exec(db, QStringLiteral("UPDATE fio_student SET pas = ? WHERE kod_student = ?"), {hash, kodStudent});
    if (!sharing.isEmpty())
        warnings << ShareWarning(sharing);
}
