/*
 * Lists the code columns, finds codes that repeat in them, and creates or looks for the unique
 * indexes that forbid repeats. The three operations all walk CodeColumns, so a column added there
 * is covered by each of them. Duplicates must be gone before the indexes are created, because the
 * server refuses a unique index over repeated values.
 */
#include "data/UniqueCodes.h"

#include "core/Errors.h"
#include "data/Statement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace schema {

namespace {

// Creation and the presence test meet only through this name: table tema with field kod_tema gives
// ux_tema_kod_tema. With a changed pattern, indexes already made would count as missing.
QString IndexName(const CodeColumn& c)
{
    return QStringLiteral("ux_%1_%2").arg(QLatin1String(c.table), QLatin1String(c.field));
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql)
{
    return db::Exec(db, sql, {}, db::Rows::ForwardOnly);
}

} // namespace

const QList<CodeColumn>& CodeColumns()
{
    // Not urok.n_uroka: several lessons may share a journal number on purpose.
    static const QList<CodeColumn> columns = {
        {"fio_student", "kod_student"}, {"spec", "kod_spec"}, {"gruppa", "kod_gruppa"},
        {"disciplina", "kod_disz"},     {"tema", "kod_tema"}, {"wid", "wid"},
        {"urok", "nn"},
    };
    return columns;
}

QList<DuplicateCode> FindDuplicateCodes(const QSqlDatabase& db)
{
    QList<DuplicateCode> found;
    for (const CodeColumn& c : CodeColumns()) {
        // Nulls are left out because grouping would put them together as one repeated code, while
        // a unique index accepts many of them.
        QSqlQuery q = Exec(db, QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 "
                                              "HAVING count(*) > 1 ORDER BY %1")
                                   .arg(QLatin1String(c.field), QLatin1String(c.table)));
        while (q.next())
            found.append({QLatin1String(c.table), QLatin1String(c.field), q.value(0), q.value(1).toInt()});
    }
    return found;
}

void CreateUniqueCodeIndexes(QSqlDatabase& db)
{
    for (const CodeColumn& c : CodeColumns())
        Exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                     .arg(IndexName(c), QLatin1String(c.table), QLatin1String(c.field)));
}

bool HasUniqueCodeIndexes(const QSqlDatabase& db)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    for (const CodeColumn& c : CodeColumns())
        if (!present.contains(IndexName(c)))
            return false;
    return true;
}

} // namespace schema
