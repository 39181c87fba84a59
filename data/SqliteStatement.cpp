/*
 * Runs a statement that Qt's SQLite driver has prepared directly through the SQLite API. The
 * constructor takes the raw handle out of the query, Bind sets the values by name, and ReadAll or
 * Run steps the statement and resets it. A failure passes through raise(), which turns the
 * engine's message into an EDatabaseError. The handle still belongs to the query, so the query
 * must outlive this object and must not be prepared again meanwhile.
 */
#include "data/SqliteStatement.h"

#include "core/Errors.h"
#include "data/EngineValue.h"
#include "data/Schema.h"
#include "data/Variant.h"

#include <QByteArray>
#include <QDate>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace db {

namespace {

// A text cell as the datasets show it.
QVariant TextCell(sqlite3_stmt* st, int column, bool date)
{
    // The text comes first: sqlite3_column_bytes then gives the length of this UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return TextFromEngine(text, sqlite3_column_bytes(st, column), date);
}

QVariant Cell(sqlite3_stmt* st, int column, bool date)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(st, column);
        // A value that fits is given as int and a larger one as qlonglong: 2147483647 is an int,
        // 2147483648 is not.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return qlonglong(n);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB: {
        const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
        // A blob that VarIsNull counts as null comes out as an invalid variant, just as a SQL NULL
        // does.
        return VarIsNull(QVariant(blob)) ? QVariant() : QVariant(blob);
    }
    default:
        return TextCell(st, column, date);
    }
}

// A value bound as the driver binds it.
int BindValue(sqlite3_stmt* st, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // The variant's own isNull() need not tell of a null QByteArray or QString held inside it,
        // so both are checked again here and below. An empty string that is not null is bound as
        // text.
        if (b.isNull())
            return sqlite3_bind_null(st, index);
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(st, index, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, index, v.toDouble());
    // An unsigned int may exceed the range of sqlite3_bind_int, so it goes the 64-bit way.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    default: {
        const QString s = v.toString();
        if (s.isNull())
            return sqlite3_bind_null(st, index);
        const QByteArray utf8 = s.toUtf8();
        // SQLite must copy the bytes (SQLITE_TRANSIENT), as `utf8` dies before the statement is
        // stepped. This default case also takes the types not listed above, in the form
        // QVariant::toString gives them.
        return sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

SqliteStatement::SqliteStatement(const QSqlQuery& q)
{
    const QSqlResult* result = q.result();
    const QVariant handle = result ? result->handle() : QVariant();
    // The type name is checked before the cast; for a query of another driver statement_ stays
    // null and Bind returns false.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        statement_ = *static_cast<sqlite3_stmt* const*>(handle.constData());
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    if (statement_)
        sqlite3_reset(statement_);
}

SqliteStatement::~SqliteStatement()
{
    if (statement_) {
        // The statement is not finalized, as the driver owns it. Clearing the bindings frees the
        // copies SQLite made of texts and blobs and keeps old values out of the next run.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

bool SqliteStatement::Bind(const QVector<QPair<QString, QVariant>>& binds)
{
    if (!statement_)
        return false;
    // A named marker used twice has one index: "a=:id OR b=:id" counts as one parameter and needs
    // one bind.
    const int count = sqlite3_bind_parameter_count(statement_);
    if (count != binds.size())
        return false;
    for (int i = 1; i <= count; ++i) {
        const char* marker = sqlite3_bind_parameter_name(statement_, i);
        // The marker keeps its colon, so the names in `binds` must carry it too. A "?" marker has
        // no name, and "@x" or "$x" does not start with a colon; both leave `name` empty and end
        // in false.
        const QString name = marker && marker[0] == ':' ? QString::fromUtf8(marker) : QString();
        const auto it = std::find_if(binds.begin(), binds.end(), [&](const QPair<QString, QVariant>& b) {
            return b.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (name.isEmpty() || it == binds.end()) {
            // Drops the values bound in earlier rounds, so that the caller can fall back with
            // nothing half set.
            sqlite3_clear_bindings(statement_);
            return false;
        }
        if (BindValue(statement_, i, it->second) != SQLITE_OK)
            raise();
    }
    return true;
}

bool SqliteStatement::IsSelect() const
{
    // Tells by the result columns, not by the SQL text, so an INSERT with RETURNING counts as a
    // select too.
    return sqlite3_column_count(statement_) > 0;
}

void SqliteStatement::raise()
{
    // The connection is fetched first because the message belongs to it, and it is read before
    // another call on that connection can replace it.
    sqlite3* db = sqlite3_db_handle(statement_);
    // After a failed step the reset leaves the engine's specific message.
    sqlite3_reset(statement_);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Database error") : text);
}

void SqliteStatement::ReadAll(Columns& columns, QStringList& fields, QVector<QVector<QVariant>>& rows)
{
    // The first step may prepare the statement again (the schema changed meanwhile), and
    // with it its columns: they are read after it.
    int rc = sqlite3_step(statement_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise();
    const int n = sqlite3_column_count(statement_);
    // The caller's column data holds for the same handle with the same column count; otherwise
    // names and date flags are built anew and the row hint starts at 0.
    if (columns.statement != statement_ || columns.count != n) {
        columns = Columns{statement_, n, {}, {}, 0};
        for (int i = 0; i < n; ++i) {
            // The driver drops the quotes of a quoted name.
            QString name = QString::fromUtf8(sqlite3_column_name(statement_, i)).remove(QLatin1Char('"'));
            columns.dates << schema::IsDateFieldName(name);
            columns.names << name;
        }
    }
    fields = columns.names;
    rows.reserve(columns.rows); // as many as the last run had
    const bool* dates = columns.dates.constData();
    // The first row is already there from the step above, so the loop reads before it steps again;
    // starting with a step would lose that row.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement_)) {
        QVector<QVariant> row(n);
        QVariant* cell = row.data();
        for (int i = 0; i < n; ++i)
            cell[i] = Cell(statement_, i, dates[i]);
        rows.append(std::move(row));
    }
    // The loop also ends on an error in the middle of the result; without this check the rows read
    // so far would pass for the whole.
    if (rc != SQLITE_DONE)
        raise();
    // The size of `rows` becomes the hint for the next run. Rows are appended and never cleared
    // here, so the vector is expected to come in empty.
    columns.rows = int(rows.size());
    sqlite3_reset(statement_);
}

void SqliteStatement::Run()
{
    const int rc = sqlite3_step(statement_);
    // A row is accepted as success too: a statement may return one though the caller wants none,
    // and the reset then ends it.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise();
    sqlite3_reset(statement_);
}

} // namespace db
