#pragma once

#include <QSqlDatabase>

namespace db {
// The two stores: the embedded file of a workstation, and a classroom server.
enum class Engine { SQLite, Server };
Engine EngineOf(const QSqlDatabase& db);
}
