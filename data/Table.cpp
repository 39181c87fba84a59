/*
 * Loads a whole table into memory, shows the rows that pass the filter and writes edits back one
 * row at a time. reload() fills allRows_ and allIds_, which run in parallel, and stored_, the raw
 * values by row id; applyFilter() copies the visible part into rows_ and rowIds_. Insert or Edit
 * opens a row, SetFieldValue changes it in rows_, and Post or Cancel ends it. Moving, filtering
 * and refreshing call leaveRow() first, so no edit is left open while the visible rows are
 * rebuilt.
 */
#include "data/Table.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/Engine.h"
#include "data/EngineValue.h"
#include "data/Filter.h"
#include "data/RowKey.h"
#include "data/Schema.h"
#include "data/ServerCall.h"
#include "data/Session.h"
#include "data/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using db::FromEngine;
using db::RaiseEngine;
using db::ToEngine;

namespace {

// Names as the store spells them: the server's are lower case.
QString QuoteIdent(const QString& name, const QSqlDatabase& db)
{
    // A quote inside the name is doubled, so the name stays one quoted identifier.
    QString s = db::EngineOf(db) == db::Engine::Server ? name.toLower() : name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

TTable::TTable(QObject* parent) : TDataSet(parent) {}

QString TTable::tableName() const
{
    // "SPEC.DB" and "SPEC" name the same table.
    const QString t = TableName.trimmed();
    return t.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? t.left(t.size() - 3) : t;
}

void TTable::checkActive() const
{
    if (!Active())
        throw EDatabaseError(errorPrefix() + QStringLiteral("Cannot perform this operation on a closed dataset"));
}

std::shared_ptr<TableFilter> TTable::parseFilter(const QString& text) const
{
    // Resolves names against fields_, so reload() must have run before. The foNoPartialCompare bit
    // is turned round: the last argument is true when partial comparison is allowed.
    return std::make_shared<TableFilter>(text, fields_, (FilterOptions & int(TFilterOption::foCaseInsensitive)) != 0,
                                         (FilterOptions & int(TFilterOption::foNoPartialCompare)) == 0);
}

void TTable::reload()
{
    const QString table = tableName();
    if (table.isEmpty())
        throw EDatabaseError(errorPrefix() + QStringLiteral("No table name given"));
    QSqlDatabase db = database();
    const RowKey key = RowKey::Of(db);
    QSqlQuery q(db);
    q.setForwardOnly(db::EngineOf(db) != db::Engine::Server); // a server result comes whole
    if (!db::Call(db, [&] { return q.exec(key.SelectAll(QuoteIdent(table, db))); })) {
        db::NoteFailure(db, q.lastError());
        RaiseEngine(q.lastError());
    }
    const QSqlRecord rec = q.record();
    QStringList fields;
    QVector<bool> dates;
    QVector<int> columns;
    // Column 0 is the row id that readRow returns, so fields start at 1. resultColumns_ maps a
    // field to its result column: with id, A, a key column and B in the result, the fields are A
    // and B and the map is 1, 3.
    for (int i = 1; i < rec.count(); ++i) {
        if (key.IsKeyColumn(rec.fieldName(i)))
            continue;
        fields << rec.fieldName(i);
        dates << schema::IsDateField(table, rec.fieldName(i));
        columns << i;
    }
    // Set before the rows are read, because readRow uses all three. The rows themselves are
    // gathered in locals, so a failure while reading leaves the loaded rows as they were.
    fields_ = fields;
    dateColumns_ = dates;
    resultColumns_ = columns;
    QVector<QVector<QVariant>> rows;
    QVector<qint64> ids;
    QHash<qint64, QVector<QVariant>> stored;
    while (q.next()) {
        QVector<QVariant> raw, row;
        const qint64 id = readRow(q, raw, row);
        ids << id;
        rows.append(std::move(row));
        stored.insert(id, std::move(raw));
    }
    // next() returns false at the end and on an error alike; only lastError() tells a complete
    // result from a broken one.
    if (q.lastError().isValid())
        RaiseEngine(q.lastError());
    allRows_ = std::move(rows);
    allIds_ = std::move(ids);
    stored_ = std::move(stored);
}

// Gives each row twice: `stored` with the raw values, which Post later compares with the store,
// and `shown` with the values the dataset displays. It also reads the results of Post and
// rowChangedElsewhere, so those statements must return their columns in the order SelectAll does.
qint64 TTable::readRow(const QSqlQuery& q, QVector<QVariant>& stored, QVector<QVariant>& shown) const
{
    stored.resize(fields_.size());
    shown.resize(fields_.size());
    for (int i = 0; i < fields_.size(); ++i) {
        stored[i] = q.value(resultColumns_[i]);
        shown[i] = FromEngine(stored[i], dateColumns_[i]);
    }
    return q.value(0).toLongLong();
}

// Puts a freshly read row into all three places that hold it. The filter is not applied again, so
// a row that no longer matches stays visible until the next applyFilter().
void TTable::adoptRow(qint64 id, const QVector<QVariant>& stored, const QVector<QVariant>& shown)
{
    stored_.insert(id, stored);
    const int at = int(allIds_.indexOf(id));
    if (at >= 0)
        allRows_[at] = shown;
    const int visible = int(rowIds_.indexOf(id));
    if (visible >= 0)
        rows_[visible] = shown;
}

// Rebuilds the visible rows from the loaded ones; the row `keepRowId` stays current when
// it is still visible, else the first row is.
void TTable::applyFilter(qint64 keepRowId)
{
    rows_.clear();
    rowIds_.clear();
    for (int i = 0; i < allRows_.size(); ++i) {
        if (filtered_ && filter_ && !filter_->Matches(allRows_[i]))
            continue;
        rows_.append(allRows_[i]);
        rowIds_.append(allIds_[i]);
    }
    // The row is found again by its id, since its index may have changed. A negative id means no
    // row to keep; an empty result gives current_ = -1.
    const int keep = keepRowId >= 0 ? int(rowIds_.indexOf(keepRowId)) : -1;
    current_ = keep >= 0 ? keep : (rows_.isEmpty() ? -1 : 0);
    bof_ = current_ <= 0;
    eof_ = rows_.isEmpty();
    emit dataChanged();
    emit recordChanged();
}

void TTable::Open()
{
    if (Active())
        return;
    reload();
    if (filtered_) {
        try {
            filter_ = parseFilter(Filter);
        } catch (...) {
            // The state has not changed yet, so the dataset stays closed; the rows just loaded are
            // dropped with it.
            fields_.clear();
            allRows_.clear();
            allIds_.clear();
            stored_.clear();
            throw;
        }
    }
    editRow_ = -1;
    modified_ = false;
    changed_.clear();
    // Set before applyFilter(), whose signals must find the dataset already in browse state.
    state_ = TDataSetState::dsBrowse;
    applyFilter(-1);
    emit stateChanged(); // after the rows exist, as for a query
}

void TTable::Close()
{
    if (!Active())
        return;
    // Close drops a row being edited or inserted without storing it.
    editRow_ = -1;
    modified_ = false;
    changed_.clear();
    backup_.clear();
    allRows_.clear();
    allIds_.clear();
    stored_.clear();
    rowIds_.clear();
    TDataSet::Close();
}

// When closed, only the flag is kept, and Open parses the filter. Turning the filter on while it
// is on parses Filter again, which picks up a changed text or FilterOptions. Turning it off keeps
// the current row; turning it on goes to the first match.
void TTable::SetFiltered(bool on)
{
    if (!Active()) {
        filtered_ = on;
        return;
    }
    if (!on && !filtered_)
        return;
    // Parsed before leaveRow(): a filter that fails to parse throws here, with the open edit and
    // the old filter untouched.
    std::shared_ptr<TableFilter> f = on ? parseFilter(Filter) : nullptr;
    leaveRow();
    const qint64 keep = current_ >= 0 ? rowIds_.value(current_, -1) : -1;
    filtered_ = on;
    filter_ = f;
    applyFilter(on ? -1 : keep);
}

// Without an active filter the text is only stored, so an error in it shows up later, when Open or
// SetFiltered parses it.
void TTable::SetFilter(const QString& filter)
{
    if (!Active() || !filtered_) {
        Filter = filter;
        return;
    }
    std::shared_ptr<TableFilter> f = parseFilter(filter);
    leaveRow();
    Filter = filter;
    filter_ = f;
    applyFilter(-1);
}

void TTable::Insert()
{
    checkActive();
    leaveRow();
    // Taken after leaveRow(), which may itself move current_; Cancel goes back to this index.
    beforeInsert_ = current_;
    rows_.append(QVector<QVariant>(fields_.size()));
    // The id -1 marks a row the store does not have yet. It exists in rows_ and rowIds_ alone
    // until Post adds it to allRows_, so rebuilding the visible rows would lose it.
    rowIds_.append(-1);
    editRow_ = int(rows_.size()) - 1;
    current_ = editRow_;
    bof_ = eof_ = false;
    modified_ = false;
    changed_.clear();
    setState(TDataSetState::dsInsert);
    emit dataChanged();
    emit recordChanged();
}

void TTable::Edit()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    // With no row to edit, Edit starts an insert instead.
    if (rows_.isEmpty() || current_ < 0) {
        Insert();
        return;
    }
    editRow_ = current_;
    // Cancel restores this copy, as SetFieldValue writes straight into rows_.
    backup_ = rows_[current_];
    modified_ = false;
    changed_.clear();
    setState(TDataSetState::dsEdit);
}

// Brings a value to the form a loaded row has: an empty string becomes null, and in a date column
// a date with time loses its time. Text is tried with ParseDateText and then as an ISO date; text
// that is neither is kept as it is.
QVariant TTable::normalized(int column, const QVariant& value) const
{
    if (VarIsNull(value))
        return QVariant();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    if (dateColumns_.value(column)) {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (value.typeId() == QMetaType::QString) {
            QDate d = ParseDateText(value.toString());
            if (!d.isValid())
                d = QDate::fromString(value.toString(), Qt::ISODate);
            if (d.isValid())
                return d;
        }
    }
    return value;
}

void TTable::SetFieldValue(const QString& name, const QVariant& value)
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError(errorPrefix() + QStringLiteral("Dataset not in edit or insert mode"));
    const int column = FieldIndex(name);
    if (column < 0)
        fieldNotFound(name);
    rows_[editRow_][column] = normalized(column, value);
    // Post updates just the columns collected here, and leaveRow() stores the row only if
    // modified_ is set, even when the new value equals the old.
    changed_.insert(column);
    modified_ = true;
    emit recordChanged();
}

void TTable::Post()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    const QVector<QVariant>& row = rows_[editRow_];
    QSqlDatabase db = database();
    const RowKey key = RowKey::Of(db);
    QSqlQuery q(db);
    q.setForwardOnly(db::EngineOf(db) != db::Engine::Server); // a server result comes whole
    const QString table = QuoteIdent(tableName(), db);
    QVector<QVariant> stored, shown;
    if (state_ == TDataSetState::dsInsert) {
        QStringList cols, marks;
        QVariantList values;
        for (int i = 0; i < fields_.size(); ++i) {
            // Null fields are left out of the INSERT, so the store applies its column defaults;
            // the row read back below shows them.
            if (VarIsNull(row[i]))
                continue;
            cols << QuoteIdent(fields_[i], db);
            marks << QStringLiteral("?");
            values << ToEngine(row[i]);
        }
        if (!db::Call(db, [&] { return q.prepare(key.Insert(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))); }))
            RaiseEngine(q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!db::Call(db, [&q] { return q.exec(); })) {
            db::NoteFailure(db, q.lastError());
            RaiseEngine(q.lastError()); // row and state stay for another try
        }
        if (!q.next())
            RaiseEngine(q.lastError());
        // The statement returns the row as stored, which gives the new id and whatever the store
        // filled in.
        const qint64 id = readRow(q, stored, shown);
        // Ends the statement once its row is read; on SQLite an unfinished one would keep its
        // transaction open.
        q.finish();
        rowIds_[editRow_] = id;
        rows_[editRow_] = shown;
        allRows_.append(shown);
        allIds_.append(id);
        stored_.insert(id, stored);
    } else if (!changed_.isEmpty()) {
        const qint64 id = rowIds_[editRow_];
        const QVector<QVariant> before = stored_.value(id);
        // An id missing from stored_ gives an empty vector, which means there is nothing to
        // compare the store's row with.
        if (before.size() != fields_.size())
            throw EDatabaseError(errorPrefix() + QStringLiteral("Record/Key deleted."));
        QStringList sets, all;
        QVariantList values;
        // One pass fills both lists, so marks and values agree in whatever order changed_ is
        // walked.
        for (int i : changed_) {
            sets << QuoteIdent(fields_[i], db) + QStringLiteral("=?");
            values << ToEngine(row[i]);
        }
        for (const QString& f : fields_)
            all << QuoteIdent(f, db);
        // Only while the stored row is still the one this table read.
        if (!db::Call(db, [&] { return q.prepare(key.UpdateIfUnchanged(table, sets.join(QLatin1Char(',')), all)); }))
            RaiseEngine(q.lastError());
        // The order is fixed by the statement: new values, row id, then the old values of all
        // fields. With fields A, B, C and only B changed, that is five values: new B, id, old A,
        // old B, old C.
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.addBindValue(id);
        for (const QVariant& v : before)
            q.addBindValue(v);
        if (!db::Call(db, [&q] { return q.exec(); }))
            RaiseEngine(q.lastError());
        // No row and no error means the condition failed: the row was changed or deleted since it
        // was read. That case ends the edit without an exception, so callers of Post carry on.
        if (!q.next()) {
            if (q.lastError().isValid())
                RaiseEngine(q.lastError());
            q.finish();
            rowChangedElsewhere(key, id);
            return;
        }
        readRow(q, stored, shown);
        q.finish();
        adoptRow(id, stored, shown);
    }
    editRow_ = -1;
    modified_ = false;
    changed_.clear();
    backup_.clear();
    setState(TDataSetState::dsBrowse);
    emit dataChanged();
    emit recordChanged();
}

// Reads the row again to tell a deleted one from a changed one, drops the user's edit, brings the
// loaded rows in line with the store and reports which case it was.
void TTable::rowChangedElsewhere(const RowKey& key, qint64 id)
{
    const QSqlDatabase db = database();
    QSqlQuery q(db);
    q.setForwardOnly(db::EngineOf(db) != db::Engine::Server); // a server result comes whole
    if (!db::Call(db, [&] { return q.prepare(key.SelectOne(QuoteIdent(tableName(), db))); }))
        RaiseEngine(q.lastError());
    q.addBindValue(id);
    if (!db::Call(db, [&q] { return q.exec(); }))
        RaiseEngine(q.lastError());
    QVector<QVariant> stored, shown;
    const bool gone = !q.next();
    if (gone && q.lastError().isValid())
        RaiseEngine(q.lastError());
    if (!gone)
        readRow(q, stored, shown);
    q.finish();

    // The edit is over: nothing of it was stored.
    const int at = int(rowIds_.indexOf(id));
    qint64 keep = id;
    if (gone) {
        // The next visible row takes over, else the one before, else none: of the ids 4, 7, 9,
        // losing 7 keeps 9 and losing 9 keeps 7. The neighbours are looked up before applyFilter()
        // rebuilds rowIds_.
        keep = rowIds_.value(at + 1, rowIds_.value(at - 1, -1));
        const int all = int(allIds_.indexOf(id));
        if (all >= 0) {
            allRows_.remove(all);
            allIds_.remove(all);
        }
        stored_.remove(id);
    } else {
        adoptRow(id, stored, shown);
    }
    editRow_ = -1;
    modified_ = false;
    changed_.clear();
    backup_.clear();
    // As in Open, the state is set before applyFilter() emits. That call also replaces the edited
    // copy in rows_ with the stored row, so backup_ is not needed.
    state_ = TDataSetState::dsBrowse;
    applyFilter(keep);
    emit stateChanged();
    // Emitted last, when rows, current row and state are settled.
    emit rowChangedInStore(gone);
}

void TTable::Cancel()
{
    if (state_ == TDataSetState::dsInsert) {
        rows_.remove(editRow_);
        rowIds_.remove(editRow_);
        // Returns to the row that was current before Insert; if that index is not valid, to the
        // last row, or to -1 in an empty table.
        current_ = beforeInsert_ >= 0 && beforeInsert_ < rows_.size() ? beforeInsert_
                                                                         : (rows_.isEmpty() ? -1 : int(rows_.size()) - 1);
    } else if (state_ == TDataSetState::dsEdit) {
        rows_[editRow_] = backup_;
    } else {
        return;
    }
    editRow_ = -1;
    modified_ = false;
    changed_.clear();
    backup_.clear();
    eof_ = rows_.isEmpty();
    setState(TDataSetState::dsBrowse);
    emit dataChanged();
    emit recordChanged();
}

// Ends an open edit: a changed row is stored, an untouched one dropped. Post may throw, which
// stops the caller with the edit still open, and may rebuild the visible rows, so callers must
// read current_ and indexes again afterwards.
void TTable::leaveRow()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    if (modified_)
        Post();
    else
        Cancel();
}

void TTable::MoveTo(int index)
{
    if (index < 0 || index >= rows_.size() || index == current_)
        return;
    // The id survives the rebuild, the index may not: with ids 4, 7, 9 and 7 being edited, a move
    // to index 2 means 9. If Post finds 7 deleted, 9 now stands at index 1.
    const qint64 target = rowIds_[index];
    leaveRow(); // may drop the inserted row: find the target again
    if (target >= 0)
        index = int(rowIds_.indexOf(target));
    TDataSet::MoveTo(index);
}

void TTable::Refresh()
{
    checkActive();
    // Comes before reload(), which would replace the rows under an open edit.
    leaveRow();
    // Kept by id, as other programs may have added or removed rows; if the row is gone or filtered
    // out, the first row becomes current.
    const qint64 keep = current_ >= 0 ? rowIds_.value(current_, -1) : -1;
    reload();
    applyFilter(keep);
}
