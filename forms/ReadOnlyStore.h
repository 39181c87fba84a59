#pragma once

#include <QString>

// A workstation whose account may not write the course folder opens the store for
// reading only: every visit and grade is then refused by the engine. The box says so in
// the teacher's terms, the engine's text after.
namespace readonlystore {

// The cause and the remedy followed by ": " and `engineText` when the alias names a
// workstation store that is open for reading only with no journal of a broken write beside
// it (that store does not open at all); empty otherwise. Opens no connection.
QString Explained(const QString& alias, const QString& engineText);

} // namespace readonlystore
