/*
 * Runs SQL through QSqlQuery and turns each failure into an EDatabaseError. Exec takes the short
 * way without binds and otherwise goes through Prepare and Run, which can also be used apart to
 * run one prepared statement many times.
 */
#include "data/Statement.h"

#include "core/Errors.h"
#include "data/ServerCall.h"
#include "data/Session.h"

#include <QSqlError>

namespace db {

void Raise(const QSqlQuery& q, const QString& context)
{
    QString text = EngineText(q.lastError());
    // A tool's statement whose server fell silent: say so before libpq's words.
    if (const QString silent = SilentText(q.driver()); !silent.isEmpty())
        text = silent + QLatin1Char('\n') + text;
    throw EDatabaseError(context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql, Rows rows, const QString& context)
{
    QSqlQuery q(db);
    // Set before prepare(), since Qt wants the mode known before the statement is prepared or run.
    q.setForwardOnly(rows == Rows::ForwardOnly);
    if (!q.prepare(sql))
        Raise(q, context);
    return q;
}

void Run(QSqlQuery& q, const QVariantList& binds, const QString& context)
{
    // Positions count from 0 in the order of the markers, so the order of `binds` matters.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        Raise(q, context);
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, Rows rows, const QString& context)
{
    if (binds.isEmpty()) {
        QSqlQuery q(db);
        q.setForwardOnly(rows == Rows::ForwardOnly);
        if (!q.exec(sql))
            Raise(q, context);
        return q;
    }
    QSqlQuery q = Prepare(db, sql, rows, context);
    Run(q, binds, context);
    return q;
}

} // namespace db
