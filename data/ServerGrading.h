#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

// On a classroom server the workstation is not trusted: the student role reads the course
// but writes only through functions that run as the schema's owner. The sign-in binds the
// session to the student it found (a token, kept hashed on the server); the visit writes a
// journal row for that student only, once per key the client makes; a test attempt is
// drawn on the server and graded there against a key the student role cannot read.
namespace schema {

// The functions the student role may call.
inline constexpr const char* BindFunction = "uchebnik_bind";
inline constexpr const char* VisitFunction = "uchebnik_visit";
inline constexpr const char* AttemptFunction = "uchebnik_start_attempt";
inline constexpr const char* HandInFunction = "uchebnik_hand_in";
// The server-only table of answer keys, one per test folder.
inline constexpr const char* KeyTable = "kljuchi_testow";
// Every graded slot of every test, on both engines (not one of the eleven tables).
inline constexpr const char* AnswersTable = "otwety";
// The session setting that holds the signed-in student's token.
inline constexpr const char* TokenSetting = "uchebnik.token";

// The answers table in a workstation store or on the server (made when missing).
void CreateAnswersTable(QSqlDatabase& db);
// True when the store has the answers table.
bool HasAnswersTable(const QSqlDatabase& db);

// Server only, inside the caller's transaction: the tables and functions above, made or
// replaced, and the sign-in function that binds the session. Idempotent.
void CreateServerGrading(QSqlDatabase& db);
// Server only: the student role's rights on what CreateServerGrading makes.
void GrantServerGrading(QSqlDatabase& db);
// Server only: true when every table and function of the grading on the server exists (a
// schema made by an older version lacks them).
bool HasServerGrading(const QSqlDatabase& db);

// What of the server schema the textbook uses is missing, read from the catalogue in one
// statement (the catalogue is readable by every login, whatever its rights on the tables).
struct ServerSchemaGaps {
    QStringList course;  // course tables and columns: "spec", "urok.kol_wo"
    QStringList grading; // tables and functions of the grading: "sessii", "uchebnik_bind(text)"
    bool noCourse = false; // none of the course tables exists
    bool Complete() const { return course.isEmpty() && grading.isEmpty(); }
};
// The statement that reads them; one row per missing item: kind ('t' table, 'c' column,
// 'g' grading table, 'f' function), then the name as shown.
QString ServerSchemaSql();
// Reads the rows of ServerSchemaSql.
ServerSchemaGaps ServerSchemaFrom(QSqlQuery& q);
ServerSchemaGaps MissingOnServer(const QSqlDatabase& db);

// The folder of a test as the key table names it: path_f with "/" as "\", no trailing
// separator, in lower case (folders are matched without regard to case).
QString KeyFolder(const QString& pathF);
// Server only: stores the key lines of a test folder, replacing the lines stored before.
void StoreKey(QSqlDatabase& db, const QString& pathF, const QStringList& lines);
// Server only: the stored key lines, and whether there is a key at all.
bool StoredKey(const QSqlDatabase& db, const QString& pathF, QStringList* lines);

} // namespace schema
