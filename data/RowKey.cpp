/*
 * Builds the SQL that reads, adds and changes a table's rows by a hidden key, and runs none of it.
 * Of takes the key's name and comparison from the connection's driver, and the builders set them
 * into statements with ? marks. Table and field names go in as given, so they must arrive already
 * quoted.
 */
#include "data/RowKey.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QStringList>

RowKey RowKey::Of(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    // The embedded store: every table has its engine's row id.
    if (driver == QLatin1String("QSQLITE"))
        return RowKey(QStringLiteral("rowid"), QStringLiteral(" IS "));
    // The server: the hidden serial column of that name that every course table has.
    if (driver == QLatin1String("QPSQL"))
        return RowKey(QStringLiteral("rowid"), QStringLiteral(" IS NOT DISTINCT FROM "));
    throw EDatabaseError(QCoreApplication::translate("Session", "No hidden row key for the database driver %1").arg(driver));
}

bool RowKey::IsKeyColumn(const QString& name) const
{
    return name.compare(column_, Qt::CaseInsensitive) == 0;
}

QString RowKey::SelectAll(const QString& quotedTable) const
{
    return QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(column_, quotedTable);
}

QString RowKey::SelectOne(const QString& quotedTable) const
{
    return QStringLiteral("SELECT %1, * FROM %2 WHERE %1=?").arg(column_, quotedTable);
}

QString RowKey::Insert(const QString& quotedTable, const QString& columns, const QString& marks) const
{
    // An insert without columns needs DEFAULT VALUES, because neither engine accepts an empty
    // column list.
    const QString values = columns.isEmpty() ? QStringLiteral("DEFAULT VALUES")
                                             : QStringLiteral("(%1) VALUES (%2)").arg(columns, marks);
    return QStringLiteral("INSERT INTO %1 %2 RETURNING %3, *").arg(quotedTable, values, column_);
}

QString RowKey::UpdateIfUnchanged(const QString& quotedTable, const QString& sets, const QStringList& quotedFields) const
{
    // Marks inside sets come first in the statement, then the key, then the old values, and values
    // are bound in that order. A plain = would never match a null field.
    QString where = column_ + QStringLiteral("=?");
    for (const QString& f : quotedFields)
        where += QStringLiteral(" AND ") + f + same_ + QLatin1Char('?');
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4, *").arg(quotedTable, sets, where, column_);
}
