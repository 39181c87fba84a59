#pragma once

#include <QVariant>

class QSqlError;

// Values and failures between the engines and the datasets.
namespace db {
// A value read from the engine as the windows see it: empty text is null, as in the old
// tables; whole numbers as int where they fit; ISO text of a date field as a QDate.
QVariant FromEngine(const QVariant& v, bool dateColumn);
// The same for a text cell's UTF-8 bytes, read straight from an engine.
QVariant TextFromEngine(const char* utf8, qsizetype bytes, bool dateColumn);
// A value as the engine stores it: dates as ISO text.
QVariant ToEngine(const QVariant& v);
// Throws the engine's own words ("no such table: spec"), as the old engine reported them.
[[noreturn]] void RaiseEngine(const QSqlError& e);
} // namespace db
