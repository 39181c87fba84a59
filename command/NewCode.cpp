#include "command/NewCode.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Session.h"

#include <QSqlError>
#include <QSqlQuery>

void LockForNewCode(const QSqlDatabase& db, const QString& table)
{
    if (db::EngineOf(db) != db::Engine::Server)
        return;
    QSqlQuery q(db); // not prepared: the server prepares no LOCK
    if (!q.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table)))
        throw EDatabaseError(db::EngineText(q.lastError()));
}

qint64 NextCode(const QSqlDatabase& db, const QString& table, const QString& field)
{
    LockForNewCode(db, table);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(field, table)) || !q.next())
        throw EDatabaseError(db::EngineText(q.lastError()));
    return q.value(0).toLongLong();
}
