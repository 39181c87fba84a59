#pragma once

#include <QSqlDatabase>
#include <QString>

// Inside a command's transaction, before a new code is chosen: on the server, two
// teachers' commands at the same moment would otherwise both take max + 1. Readers (the
// classroom) are not held up. A file store lets one writer at a time anyway.
void LockForNewCode(const QSqlDatabase& db, const QString& table);

// The next free code of `field` in `table` (max + 1), after LockForNewCode.
qint64 NextCode(const QSqlDatabase& db, const QString& table, const QString& field);
