/*
 * Picks a new code one above the largest in use; on the server a table lock held until the
 * transaction ends keeps others from picking it too, so insert before committing.
 */
#include "command/NewCode.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Statement.h"

#include <QSqlError>
#include <QSqlQuery>

void LockForNewCode(const QSqlDatabase& db, const QString& table)
{
    if (db::EngineOf(db) != db::Engine::Server)
        return;
    db::Exec(db, QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
}

qint64 NextCode(const QSqlDatabase& db, const QString& table, const QString& field)
{
    LockForNewCode(db, table);
    // An empty table gives 1, and gaps stay unfilled: 1, 2, 9 gives 10.
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(field, table));
    if (!q.next())
        db::Raise(q);
    return q.value(0).toLongLong();
}
