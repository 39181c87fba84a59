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
// Creates the tables, indexes and the store's meta data (password salt) in an empty store.
void Create(QSqlDatabase& db);
// The expression that orders rows of `table` (as `alias`) as they were written, for
// ties of one date: SQLite's row id.
QString WriteOrder(const QSqlDatabase& db, const QString& alias);
// Readies a connection for queries that read much of the journal at once (reports):
// sorting and grouping in memory and a larger page cache.
void PrepareForLargeReads(QSqlDatabase& db);
// True when all eleven tables exist.
bool IsComplete(const QSqlDatabase& db, QStringList* missing = nullptr);
}
