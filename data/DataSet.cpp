#include "data/DataSet.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/Engine.h"
#include "data/Filter.h"
#include "data/RowKey.h"
#include "data/Schema.h"
#include "data/ServerCall.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "data/VisitRoute.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QUuid>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace {

[[noreturn]] void RaiseEngine(const QSqlError& e)
{
    // The engine's own words ("no such table: spec"), as the old engine reported them.
    const QString text = db::EngineText(e);
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Database error") : text);
}

// A value read from the engine as the windows see it: empty text is null, as in the old
// tables; whole numbers as int where they fit; ISO text of a date field as a QDate.
QVariant FromEngine(const QVariant& v, bool dateColumn)
{
    if (VarIsNull(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QVariant();
        if (dateColumn) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid())
                return d;
        }
        return s;
    }
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return v;
    }
    default:
        return v;
    }
}

QVariant ToEngine(const QVariant& v)
{
    if (VarIsNull(v))
        return QVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    return v;
}


bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    if (an || bn)
        return an && bn;
    if (VarIsNumeric(a) && VarIsNumeric(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        const QDate da = a.typeId() == QMetaType::QDate ? a.toDate() : ParseDateText(a.toString());
        const QDate db = b.typeId() == QMetaType::QDate ? b.toDate() : ParseDateText(b.toString());
        return da.isValid() && da == db;
    }
    return VarToStr(a) == VarToStr(b);
}

// Names as the store spells them: the server's are lower case.
QString QuoteIdent(const QString& name, const QSqlDatabase& db)
{
    QString s = db::EngineOf(db) == db::Engine::Server ? name.toLower() : name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------------------------------
// TStrings

void TStrings::Clear()
{
    lines_.clear();
    emit changed();
}

void TStrings::Add(const QString& line)
{
    lines_.append(line);
    emit changed();
}

QString TStrings::Text() const
{
    return lines_.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------------------
// TDataSet

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

void TDataSet::Close()
{
    if (state_ == TDataSetState::dsInactive)
        return;
    fields_.clear();
    rows_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    setState(TDataSetState::dsInactive);
    emit dataChanged();
    emit recordChanged();
}

bool TDataSet::Bof() const
{
    return rows_.isEmpty() || bof_;
}

bool TDataSet::Eof() const
{
    return rows_.isEmpty() || eof_;
}

void TDataSet::First()
{
    if (!rows_.isEmpty())
        MoveTo(0);
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void TDataSet::Last()
{
    if (!rows_.isEmpty())
        MoveTo(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void TDataSet::Next()
{
    if (current_ + 1 < rows_.size()) {
        MoveTo(current_ + 1);
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    if (current_ > 0) {
        MoveTo(current_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSet::MoveTo(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    bof_ = eof_ = false;
    if (index != current_)
        setCurrent(index);
}

bool TDataSet::Locate(const QString& field, const QVariant& value)
{
    const int column = FieldIndex(field);
    if (column < 0)
        fieldNotFound(field);
    for (int r = 0; r < rows_.size(); ++r) {
        if (SameValue(rows_[r].value(column), value)) {
            MoveTo(r);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::FieldValues(const QString& name) const
{
    if (!Active())
        return QVariant();
    const int column = FieldIndex(name);
    if (column < 0)
        fieldNotFound(name);
    if (current_ < 0 || current_ >= rows_.size())
        return QVariant();
    return rows_[current_].value(column);
}

void TDataSet::SetFieldValue(const QString& name, const QVariant& value)
{
    Q_UNUSED(name);
    Q_UNUSED(value);
    throw EDatabaseError(errorPrefix() + QStringLiteral("Cannot modify a read-only dataset"));
}

int TDataSet::FieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i; // the first of several columns of that name
    return -1;
}

QVariant TDataSet::Value(int row, int column) const
{
    if (row < 0 || row >= rows_.size())
        return QVariant();
    return rows_[row].value(column);
}

QVariant TDataSet::Value(int row, const QString& field) const
{
    return Value(row, FieldIndex(field));
}

void TDataSet::setResult(QStringList fields, QVector<QVector<QVariant>> rows)
{
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emit dataChanged();
    emit recordChanged();
}

void TDataSet::setState(TDataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void TDataSet::setCurrent(int index, bool notify)
{
    current_ = index;
    if (notify)
        emit recordChanged();
}

QSqlDatabase TDataSet::database() const
{
    return db::Connection(DatabaseName);
}

QString TDataSet::errorPrefix() const
{
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void TDataSet::fieldNotFound(const QString& name) const
{
    throw EDatabaseError(errorPrefix() + QStringLiteral("Field '%1' not found").arg(name));
}

// ---------------------------------------------------------------------------------------
// TQuery

TQuery::TQuery(QObject* parent) : TDataSet(parent), SQL(new TStrings(this))
{
    connect(SQL, &TStrings::changed, this, [this] {
        params_.clear();
        Close();
    });
}

void TQuery::SetParam(const QString& name, const QVariant& value)
{
    const QString bare = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (auto& p : params_) {
        if (p.first.compare(bare, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    params_.append({bare, value});
}

QString TQuery::EngineSql() const
{
    return TranslateLocalSql(SQL->Text(), db::EngineOf(database()));
}

namespace {

// A statement's engine form and parameter names, computed once per text and engine: the
// windows send the same few texts again and again, and tokenizing is most of the cost
// of a small query.
struct Translated {
    QString sql;
    QStringList parameters;
};

const Translated& Translate(const QString& local, db::Engine engine)
{
    static QHash<QString, Translated> cache;
    // Quoted date text is read in the date format of the moment.
    QString key = QString::number(int(engine)) + QLatin1Char('\n');
    if (local.contains(QLatin1Char('\'')))
        key += DateFormat() + QLatin1Char('\n');
    key += local;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Texts carry the codes of the moment: keep the set small.
    if (cache.size() >= 256)
        cache.clear();
    Translated t{TranslateLocalSql(local, engine), ParameterNames(local)};
    if (engine == db::Engine::Server) {
        const QString visit = db::RouteVisit(t.sql);
        if (!visit.isEmpty()) {
            t.sql = visit;
            t.parameters.prepend(QLatin1String(db::VisitKeyParameter));
        }
    }
    return *cache.insert(key, t);
}

} // namespace

namespace {

// A statement on a server connection that broke: `sent` tells whether the statement may
// have reached the server. Never leaves this file.
struct LostConnection {
    QString serverText;
    bool sent;
    bool timedOut;
};

// The server's refusals that a classroom meets, said with what to do; the server's own
// words follow on a second line.
QString ServerAdvice(const QSqlDatabase& db, const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const QString where = db::ServerShown(db);
    // Only a table, field or function of the course itself tells about the schema: any
    // other name is a fault of the statement, said in the server's words alone.
    const QString text = db::EngineText(e);
    const QString named = text.section(QLatin1Char('"'), 1, 1).section(QLatin1Char('.'), -1);
    const auto courseField = [&] {
        for (const schema::Table& t : schema::Tables())
            for (const schema::Field& f : t.fields)
                if (f.name.compare(named, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    };
    if (code == QLatin1String("42501"))
        return QCoreApplication::translate("Session",
                                           "The login %1 may not read the course on the server (%2). The server's "
                                           "administrator grants it with: GRANT %3 TO %1;")
            .arg(db.userName().isEmpty() ? QStringLiteral("CURRENT_USER") : db.userName(), where,
                 QLatin1String(schema::StudentRole));
    if (code == QLatin1String("42P01") && schema::FindTable(named))
        return QCoreApplication::translate("Session",
                                           "The database on the course server (%1) holds no course. Create it with: "
                                           "uchebnik-admin init --server CONNINFO")
            .arg(where);
    if ((code == QLatin1String("42883") && text.contains(QLatin1String(schema::SignInFunction)))
        || (code == QLatin1String("42703") && courseField()))
        return QCoreApplication::translate("Session",
                                           "The course on the server (%1) was made by an older version. Bring it up to "
                                           "date with: uchebnik-admin upgrade --server CONNINFO")
            .arg(where);
    return QString();
}

[[noreturn]] void RaiseFailure(const QSqlDatabase& db, const QSqlError& e, bool sent)
{
    db::NoteFailure(db, e);
    if (db::IsConnectionError(db, e))
        throw LostConnection{db::EngineText(e), sent, db::TimedOut(db)};
    const QString advice = ServerAdvice(db, e);
    if (!advice.isEmpty())
        throw EDatabaseError(advice + QLatin1Char('\n') + db::EngineText(e));
    RaiseEngine(e);
}

[[noreturn]] void RaiseLost(const QSqlDatabase& db, const LostConnection& lost)
{
    if (lost.timedOut)
        throw EDatabaseError(db::NotAnsweringText(db::ServerShown(db)));
    throw EDatabaseError(db::LostText(lost.serverText));
}

// One statement of the insert's frame (begin, commit, the transaction's number).
QVariant Run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!db::Call(db, [&] { return q.exec(sql); }))
        RaiseFailure(db, q.lastError(), true);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

QSqlQuery& TQuery::execute(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db) const
{
    const QString local = SQL->Text();
    if (local.trimmed().isEmpty())
        throw EDatabaseError(errorPrefix() + QStringLiteral("No SQL statement available"));
    db = database();
    const db::Engine engine = db::EngineOf(db);
    const Translated& translated = Translate(local, engine);
    const QString& sql = translated.sql;
    QVector<QPair<QString, QVariant>> binds;
    for (const QString& name : translated.parameters) {
        if (name == QLatin1String(db::VisitKeyParameter)) {
            binds.append({QLatin1Char(':') + name, visitKey_});
            continue;
        }
        const auto it = std::find_if(params_.begin(), params_.end(), [&](const QPair<QString, QVariant>& p) {
            return p.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == params_.end())
            throw EDatabaseError(errorPrefix() + QStringLiteral("No value for parameter '%1'").arg(name));
        binds.append({QLatin1Char(':') + name, ToEngine(it->second)});
    }
    // A statement without parameters goes to the server in one round trip; the others
    // (and every statement on the embedded store) are prepared once per connection.
    if (binds.isEmpty() && engine == db::Engine::Server) {
        // Not forward-only: the driver would fetch a forward-only result one row per
        // message; the whole result in one reply is faster for every statement here.
        own = std::make_unique<QSqlQuery>(db);
        QSqlQuery* q = own.get();
        if (!db::Call(db, [q, &sql] { return q->exec(sql); }))
            RaiseFailure(db, own->lastError(), true);
        return *own;
    }
    QSqlQuery* prepared = nullptr;
    try {
        prepared = &db::Prepared(db, sql);
    } catch (const EDatabaseError&) {
        // Preparing sends no statement that runs: a broken connection there is safe to retry.
        if (db::ConnectionLost(db))
            throw LostConnection{QString(), false, db::TimedOut(db)};
        throw;
    }
    QSqlQuery& q = *prepared;
    for (const auto& b : binds)
        q.bindValue(b.first, b.second);
    if (!db::Call(db, [&q] { return q.exec(); })) {
        const QSqlError e = q.lastError();
        q.finish();
        RaiseFailure(db, e, true);
    }
    return q;
}

void TQuery::Open()
{
    if (Active())
        return;
    // A select may be sent once more on a new connection; the sign-in function only when
    // it cannot have reached the server (it will count failures and hand out a token).
    const db::Engine engine = db::EngineOf(database());
    const bool signIn = engine == db::Engine::Server
                        && Translate(SQL->Text(), engine).sql.contains(QLatin1String(schema::SignInFunction), Qt::CaseInsensitive);
    for (int attempt = 0;; ++attempt) {
        QSqlDatabase db;
        try {
            openOnce(db);
            if (signIn)
                db::KeepSignInToken(db);
            return;
        } catch (const LostConnection& lost) {
            if (attempt == 0 && !lost.timedOut && (!lost.sent || !signIn))
                continue;
            RaiseLost(db, lost);
        }
    }
}

void TQuery::openOnce(QSqlDatabase& db)
{
    std::unique_ptr<QSqlQuery> own;
    QSqlQuery& q = execute(own, db);
    if (!q.isSelect()) {
        q.finish();
        throw EDatabaseError(errorPrefix() + QStringLiteral("The statement returns no rows"));
    }
    const QSqlRecord rec = q.record();
    QStringList fields;
    QVector<bool> dates;
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        dates << schema::IsDateFieldName(rec.fieldName(i));
    }
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row[i] = FromEngine(q.value(i), dates[i]);
        rows.append(std::move(row));
    }
    const QSqlError error = q.lastError();
    // An unfinished statement would hold the store's read snapshot.
    q.finish();
    if (error.isValid())
        RaiseEngine(error);
    state_ = TDataSetState::dsBrowse;
    setResult(std::move(fields), std::move(rows));
    emit stateChanged(); // after the fields exist: controls read them on every signal
}

void TQuery::ExecSQL()
{
    if (db::EngineOf(database()) != db::Engine::Server) {
        QSqlDatabase db;
        std::unique_ptr<QSqlQuery> own;
        execute(own, db).finish();
        return;
    }
    // On the server a row is written at most once, also when the connection breaks: each
    // statement runs in a transaction of its own whose number is known before COMMIT is
    // sent. A break before COMMIT commits nothing, so the statement is sent again on a new
    // connection; a break during COMMIT is settled by asking the server what became of
    // that transaction. The question is kept for a later call with the same statement.
    const QString text = SQL->Text();
    if (pendingSql_ != text)
        pendingXid_ = QVariant();
    // One key per call: a visit sent again after a lost reply is written once.
    visitKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int attempt = 0;; ++attempt) {
        QSqlDatabase db;
        try {
            db = database();
            if (!pendingXid_.isNull()) {
                const QString status =
                    Run(db, QStringLiteral("select txid_status(%1)").arg(pendingXid_.toLongLong())).toString();
                if (status == QLatin1String("committed")) {
                    pendingXid_ = QVariant();
                    return;
                }
                if (status == QLatin1String("in progress"))
                    throw LostConnection{QString(), true, true}; // the old session still holds it
                pendingXid_ = QVariant();
            }
            Run(db, QStringLiteral("begin"));
            const QVariant xid = Run(db, QStringLiteral("select txid_current()"));
            try {
                std::unique_ptr<QSqlQuery> own;
                execute(own, db).finish();
            } catch (const EDatabaseError&) {
                Run(db, QStringLiteral("rollback"));
                throw;
            }
            pendingXid_ = xid;
            pendingSql_ = text;
            Run(db, QStringLiteral("commit"));
            pendingXid_ = QVariant();
            return;
        } catch (const LostConnection& lost) {
            if (attempt == 0 && !lost.timedOut)
                continue;
            RaiseLost(db, lost);
        }
    }
}

// ---------------------------------------------------------------------------------------
// TTable

TTable::TTable(QObject* parent) : TDataSet(parent) {}

QString TTable::tableName() const
{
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
    for (int i = 1; i < rec.count(); ++i) {
        if (key.IsKeyColumn(rec.fieldName(i)))
            continue;
        fields << rec.fieldName(i);
        dates << schema::IsDateField(table, rec.fieldName(i));
        columns << i;
    }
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
    if (q.lastError().isValid())
        RaiseEngine(q.lastError());
    allRows_ = std::move(rows);
    allIds_ = std::move(ids);
    stored_ = std::move(stored);
}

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

void TTable::SetFiltered(bool on)
{
    if (!Active()) {
        filtered_ = on;
        return;
    }
    if (!on && !filtered_)
        return;
    std::shared_ptr<TableFilter> f = on ? parseFilter(Filter) : nullptr;
    leaveRow();
    const qint64 keep = current_ >= 0 ? rowIds_.value(current_, -1) : -1;
    filtered_ = on;
    filter_ = f;
    applyFilter(on ? -1 : keep);
}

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
    beforeInsert_ = current_;
    rows_.append(QVector<QVariant>(fields_.size()));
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
    if (rows_.isEmpty() || current_ < 0) {
        Insert();
        return;
    }
    editRow_ = current_;
    backup_ = rows_[current_];
    modified_ = false;
    changed_.clear();
    setState(TDataSetState::dsEdit);
}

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
        const qint64 id = readRow(q, stored, shown);
        q.finish();
        rowIds_[editRow_] = id;
        rows_[editRow_] = shown;
        allRows_.append(shown);
        allIds_.append(id);
        stored_.insert(id, stored);
    } else if (!changed_.isEmpty()) {
        const qint64 id = rowIds_[editRow_];
        const QVector<QVariant> before = stored_.value(id);
        if (before.size() != fields_.size())
            throw EDatabaseError(errorPrefix() + QStringLiteral("Record/Key deleted."));
        QStringList sets, all;
        QVariantList values;
        for (int i : changed_) {
            sets << QuoteIdent(fields_[i], db) + QStringLiteral("=?");
            values << ToEngine(row[i]);
        }
        for (const QString& f : fields_)
            all << QuoteIdent(f, db);
        // Only while the stored row is still the one this table read.
        if (!db::Call(db, [&] { return q.prepare(key.UpdateIfUnchanged(table, sets.join(QLatin1Char(',')), all)); }))
            RaiseEngine(q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.addBindValue(id);
        for (const QVariant& v : before)
            q.addBindValue(v);
        if (!db::Call(db, [&q] { return q.exec(); }))
            RaiseEngine(q.lastError());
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
    state_ = TDataSetState::dsBrowse;
    applyFilter(keep);
    emit stateChanged();
    emit rowChangedInStore(gone);
}

void TTable::Cancel()
{
    if (state_ == TDataSetState::dsInsert) {
        rows_.remove(editRow_);
        rowIds_.remove(editRow_);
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
    const qint64 target = rowIds_[index];
    leaveRow(); // may drop the inserted row: find the target again
    if (target >= 0)
        index = int(rowIds_.indexOf(target));
    TDataSet::MoveTo(index);
}

void TTable::Refresh()
{
    checkActive();
    leaveRow();
    const qint64 keep = current_ >= 0 ? rowIds_.value(current_, -1) : -1;
    reload();
    applyFilter(keep);
}

// ---------------------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    disconnect(c1_);
    disconnect(c2_);
    disconnect(c3_);
    dataSet_ = dataSet;
    if (dataSet) {
        c1_ = connect(dataSet, &TDataSet::dataChanged, this, &TDataSource::dataChanged);
        c2_ = connect(dataSet, &TDataSet::recordChanged, this, &TDataSource::recordChanged);
        c3_ = connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged);
    }
    emit dataChanged();
    emit recordChanged();
    emit stateChanged();
}
