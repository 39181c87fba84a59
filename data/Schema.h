#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The eleven course tables with the course's table and field names.
namespace schema {
enum class FieldType { Integer, Text, Date, Memo };
struct Field {
    QString name;
    FieldType type;
};
struct Table {
    QString name; // without extension, e.g. "fio_student"
    QList<Field> fields;
};
const QList<Table>& Tables();
const Table* FindTable(const QString& name);          // case-insensitive, ".db" allowed
bool IsDateField(const QString& table, const QString& field);
bool IsDateFieldName(const QString& field);            // any table
// The table name as the store spells it, for a name with or without ".db"; empty when
// the name is not a course table.
QString TableNameOf(const QString& name);
// The store's own data (password salt and cost); not one of the course tables.
inline constexpr const char* MetaTable = "store_meta";
// On the server every table also has a hidden key column of this name (a serial), as a
// SQLite row has its rowid: statements that order by it or update by it read the same
// on both engines.
inline constexpr const char* RowKey = "rowid";
// The server's sign-in function: takes the computed hash, returns the student's row.
inline constexpr const char* SignInFunction = "uchebnik_sign_in";
// The role the school's student logins belong to.
inline constexpr const char* StudentRole = "uchebnik_student";
// Creates the tables, indexes, the answers table and the store's meta data (password salt)
// in an empty store; on the server also the functions of the student role. With `withSalt` false the meta table stays
// empty (a copy brings its own salt).
void Create(QSqlDatabase& db, bool withSalt = true);
// The same inside the caller's transaction.
void CreateIn(QSqlDatabase& db, bool withSalt = true);
// The expression that orders rows of `table` (as `alias`) as they were written, for
// ties of one date: SQLite's row id, the hidden serial key on the server.
QString WriteOrder(const QSqlDatabase& db, const QString& alias);
// Readies a connection for queries that read much of the journal at once (reports):
// sorting and grouping in memory and a larger page cache.
void PrepareForLargeReads(QSqlDatabase& db);
// True when all eleven tables exist.
bool IsComplete(const QSqlDatabase& db, QStringList* missing = nullptr);
// The course tables (and the meta table) that exist in the store, as the store names them.
QStringList PresentTables(const QSqlDatabase& db);
// Server only: the role uchebnik_student (NOLOGIN, made when missing) and its rights: read
// the course tables and the salt, insert and update board rows, call the sign-in, visit and
// grading functions; never read the password hashes or the answer keys, never write a
// journal row or change a course table directly.
void GrantStudentRights(QSqlDatabase& db);
// Server only: raises EDatabaseError unless the database folds Cyrillic case.
void CheckCaseFolding(const QSqlDatabase& db);
}
