#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

// Whether a statement's rows are read once from first to last: the store may then drop
// each row once it is read.
enum class Rows { Any, ForwardOnly };

// Raises EDatabaseError with the engine's one-line text of the query's last error, after
// `context` and ": " when a context is given.
[[noreturn]] void Raise(const QSqlQuery& q, const QString& context = {});

// Prepares `sql` for repeated runs with Run; raises as Raise does.
QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql, Rows rows = Rows::Any, const QString& context = {});

// Runs a prepared statement with `binds` in order of the place markers; raises as Raise does.
void Run(QSqlQuery& q, const QVariantList& binds = {}, const QString& context = {});

// Prepares `sql`, binds `binds` by position and runs it, raising as Raise does. Without
// binds the text is run as it is: the server prepares no DDL, LOCK or SET.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}, Rows rows = Rows::Any,
               const QString& context = {});

} // namespace db
