#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The code columns that name one row each: the lists, the journal and the sign-in tell
// rows apart by them, so two rows with one code are two things shown as one.
namespace schema {

struct CodeColumn {
    const char* table;
    const char* field;
};
const QList<CodeColumn>& CodeColumns();

// One code that more than one row carries.
struct DuplicateCode {
    QString table;
    QString field;
    QVariant code;
    int rows = 0;
};
// Every duplicate code of the store, by table in CodeColumns order, then by code.
QList<DuplicateCode> FindDuplicateCodes(const QSqlDatabase& db);

// Server only: the unique index of each code column (made when missing), inside the
// caller's transaction. Raises EDatabaseError when rows share a code.
void CreateUniqueCodeIndexes(QSqlDatabase& db);
// True when the server already has every unique code index.
bool HasUniqueCodeIndexes(const QSqlDatabase& db);

} // namespace schema
