#pragma once

#include <QSqlDatabase>

// SQLite folds case for ASCII only. The course's names are Cyrillic: LIKE, lower() and
// upper() are replaced on every store connection by versions that fold any letter, as
// the server does in a UTF-8 database.
void RegisterSqliteFunctions(const QSqlDatabase& db);
