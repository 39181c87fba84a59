#pragma once

#include "legacy/ParadoxLayout.h"
#include "legacy/Watchdog.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace legacy {

// The records of one legacy table as the library read them. Values are a null variant,
// qint64 (integer, date and time fields: the stored count), double (number, money,
// timestamp) or QByteArray (alpha, BCD, bytes and memo fields, raw, in the table's code
// page; BCD as decimal text).
struct LegacyTable {
    QString dbPath;
    QString mbPath; // empty when the table has no memo file
    ParadoxLayout layout;
    QList<QVector<QVariant>> rows;
};

// The most of a table file (or its memo file) that is read: the header declares the
// size of a table, and no declaration passes this.
inline constexpr qint64 MaxTableBytes = qint64(256) << 20;

// Reads a .db file (and its .mb memo file when the table has memo fields) with pxlib.
// The files are read by the rule for course files (regular files only, without blocking),
// a table up to what its header declares, and checked first (CheckParadoxTable,
// CheckMemoReferences); the library then reads those checked bytes in a child process
// bounded by `limits`, so that a damaged file ends in an error and never in a hang or a
// crash. Raises EToolError naming the file and the fault.
LegacyTable ReadParadoxTable(const QString& dbPath, const QString& mbPath, const BoundedLimits& limits);

} // namespace legacy
