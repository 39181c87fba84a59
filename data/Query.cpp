#include "data/Query.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/Engine.h"
#include "data/EngineValue.h"
#include "data/Schema.h"
#include "data/ServerCall.h"
#include "data/Session.h"
#include "data/SqliteStatement.h"
#include "data/VisitRoute.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <sys/random.h>
#include <utility>

using db::FromEngine;
using db::RaiseEngine;
using db::ToEngine;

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
    std::optional<db::ServerStatement> server;
    bool signIn = false; // calls the server's sign-in function
};

// The cache's key: the text with what its translation depends on, hashed without
// joining them into one more copy of the text.
struct TranslationKey {
    int engine;
    QString dateFormat; // quoted date text is read in the date format of the moment
    QString local;
    bool operator==(const TranslationKey& o) const
    {
        return engine == o.engine && local == o.local && dateFormat == o.dateFormat;
    }
};
size_t qHash(const TranslationKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.engine, k.dateFormat, k.local);
}

const Translated& Translate(const QString& local, db::Engine engine)
{
    static QHash<TranslationKey, Translated> cache;
    const TranslationKey key{int(engine), local.contains(QLatin1Char('\'')) ? DateFormat() : QString(), local};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Texts carry the codes of the moment: keep the set small.
    if (cache.size() >= 256)
        cache.clear();
    Translated t{TranslateLocalSql(local, engine), ParameterNames(local), std::nullopt};
    if (engine == db::Engine::Server) {
        t.signIn = t.sql.contains(QLatin1String(schema::SignInFunction), Qt::CaseInsensitive);
        const QString visit = db::RouteVisit(t.sql);
        if (!visit.isEmpty()) {
            t.sql = visit;
            t.parameters.prepend(QLatin1String(db::VisitKeyParameter));
        }
        t.server.emplace(t.sql, t.parameters);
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

// A key no one can guess, as a version 4 UUID's text: from the system's random source, read
// in blocks (a read per key cost more than the rest of the visit's client work).
QString RandomKey()
{
    thread_local unsigned char pool[1024];
    thread_local size_t used = sizeof pool;
    if (used + 16 > sizeof pool) {
        size_t got = 0;
        while (got < sizeof pool) {
            const ssize_t n = ::getrandom(pool + got, sizeof pool - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return QUuid::createUuid().toString(QUuid::WithoutBraces);
            got += size_t(n);
        }
        used = 0;
    }
    unsigned char* b = pool + used;
    used += 16;
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // the RFC 4122 variant
    const QUuid key = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(b), 16));
    // Used once: not left in the pool.
    for (int i = 0; i < 16; ++i)
        b[i] = 0;
    return key.toString(QUuid::WithoutBraces);
}

[[noreturn]] void RaiseLost(const QSqlDatabase& db, const LostConnection& lost)
{
    if (lost.timedOut)
        throw EDatabaseError(db::NotAnsweringText(db::ServerShown(db)));
    throw EDatabaseError(db::LostText(lost.serverText));
}

// One step of the insert's frame (begin with the transaction's number, commit): the
// first value of its last result.
QVariant Run(const QSqlDatabase& db, const QString& sql)
{
    const db::ServerStatement::Result r = db::ServerStatement::Exec(db, sql.toUtf8());
    if (r.error.isValid())
        RaiseFailure(db, r.error, true);
    return r.rows.isEmpty() || r.rows.front().isEmpty() ? QVariant() : r.rows.front().front();
}

} // namespace

const TQuery::Translation& TQuery::translation(const QString& local, int engine) const
{
    // Quoted date text is read in the date format of the moment.
    if (last_.engine == engine && last_.local == local && (!last_.quoted || last_.dateFormat == DateFormat()))
        return last_;
    const bool quoted = local.contains(QLatin1Char('\''));
    const Translated& t = Translate(local, db::Engine(engine));
    last_ = Translation{local, engine, quoted, quoted ? DateFormat() : QString(), t.sql, t.parameters, t.server, t.signIn};
    return last_;
}

bool TQuery::direct(QSqlDatabase& db, db::ServerStatement::Result& out, std::optional<QVariant>* token,
                    const Translation* known) const
{
    const QString local = SQL->Text();
    if (std::all_of(local.cbegin(), local.cend(), [](QChar c) { return c.isSpace(); }))
        throw EDatabaseError(errorPrefix() + QStringLiteral("No SQL statement available"));
    // Inside a transaction the statement goes on the transaction's connection.
    if (!db.isValid())
        db = database();
    if (db::EngineOf(db) != db::Engine::Server)
        return false;
    const Translation& translated = known ? *known : translation(local, int(db::Engine::Server));
    if (!translated.server || !translated.server->Valid())
        return false;
    QVector<QVariant> values;
    values.reserve(translated.parameters.size());
    for (const QString& name : translated.parameters) {
        if (name == QLatin1String(db::VisitKeyParameter)) {
            values.append(visitKey_);
            continue;
        }
        const auto it = std::find_if(params_.begin(), params_.end(), [&](const QPair<QString, QVariant>& p) {
            return p.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == params_.end())
            throw EDatabaseError(errorPrefix() + QStringLiteral("No value for parameter '%1'").arg(name));
        values.append(ToEngine(it->second));
    }
    if (!db::ServerStatement::Sendable(values))
        return false;
    if (token) {
        QVariant value;
        out = translated.server->Run(db, values, db::SignInTokenSql(), &value);
        token->emplace(value);
    } else {
        out = translated.server->Run(db, values);
    }
    if (out.error.isValid())
        RaiseFailure(db, out.error, out.sent);
    return true;
}

QSqlQuery& TQuery::statement(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db, Binds& binds) const
{
    const QString local = SQL->Text();
    if (std::all_of(local.cbegin(), local.cend(), [](QChar c) { return c.isSpace(); }))
        throw EDatabaseError(errorPrefix() + QStringLiteral("No SQL statement available"));
    db = database();
    const db::Engine engine = db::EngineOf(db);
    const Translation& translated = translation(local, int(engine));
    const QString& sql = translated.sql;
    binds.clear();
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
    try {
        return db::Prepared(db, sql);
    } catch (const EDatabaseError&) {
        // Preparing sends no statement that runs: a broken connection there is safe to retry.
        if (db::ConnectionLost(db))
            throw LostConnection{QString(), false, db::TimedOut(db)};
        throw;
    }
}

void TQuery::run(QSqlQuery& q, QSqlDatabase& db, const Binds& binds) const
{
    for (const auto& b : binds)
        q.bindValue(b.first, b.second);
    if (!db::Call(db, [&q] { return q.exec(); })) {
        const QSqlError e = q.lastError();
        q.finish();
        RaiseFailure(db, e, true);
    }
}

QSqlQuery& TQuery::execute(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db) const
{
    Binds binds;
    QSqlQuery& q = statement(own, db, binds);
    if (!own)
        run(q, db, binds);
    return q;
}

void TQuery::Open()
{
    if (Active())
        return;
    // A select may be sent once more on a new connection; the sign-in function only when
    // it cannot have reached the server (it will count failures and hand out a token).
    for (int attempt = 0;; ++attempt) {
        // Looked up once per statement: the look checks the server's socket.
        QSqlDatabase db = database();
        const db::Engine engine = db::EngineOf(db);
        // Translated once for the statement (a quoted date asks for the date format).
        const Translation* known = engine == db::Engine::Server ? &translation(SQL->Text(), int(engine)) : nullptr;
        const bool signIn = known && known->signIn;
        try {
            std::optional<QVariant> token;
            openOnce(db, signIn ? &token : nullptr, known);
            if (signIn && token)
                db::KeepSignInToken(db, *token);
            else if (signIn)
                db::KeepSignInToken(db);
            return;
        } catch (const LostConnection& lost) {
            if (attempt == 0 && !lost.timedOut && (!lost.sent || !signIn))
                continue;
            RaiseLost(db, lost);
        }
    }
}

void TQuery::openOnce(QSqlDatabase& db, std::optional<QVariant>* token, const Translation* known)
{
    db::ServerStatement::Result server;
    if (direct(db, server, token, known)) {
        if (!server.select)
            throw EDatabaseError(errorPrefix() + QStringLiteral("The statement returns no rows"));
        state_ = TDataSetState::dsBrowse;
        setResult(std::move(server.fields), std::move(server.rows));
        emit stateChanged(); // after the fields exist: controls read them on every signal
        return;
    }
    std::unique_ptr<QSqlQuery> own;
    Binds binds;
    QSqlQuery& q = statement(own, db, binds);
    if (!own && db::EngineOf(db) == db::Engine::SQLite) {
        // The workstation store: the rows straight from the engine.
        db::SqliteStatement lean(q);
        if (lean.Bind(binds)) {
            if (!lean.IsSelect()) {
                lean.Run();
                throw EDatabaseError(errorPrefix() + QStringLiteral("The statement returns no rows"));
            }
            QStringList fields;
            QVector<QVector<QVariant>> rows;
            lean.ReadAll(columns_, fields, rows);
            state_ = TDataSetState::dsBrowse;
            setResult(std::move(fields), std::move(rows));
            emit stateChanged(); // after the fields exist: controls read them on every signal
            return;
        }
    }
    if (!own)
        run(q, db, binds);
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
    // Looked up once for the first attempt: the look checks the server's socket.
    QSqlDatabase first = database();
    if (db::EngineOf(first) != db::Engine::Server) {
        first = QSqlDatabase();
        QSqlDatabase db;
        std::unique_ptr<QSqlQuery> own;
        Binds binds;
        QSqlQuery& q = statement(own, db, binds);
        db::SqliteStatement lean(q);
        if (lean.Bind(binds)) {
            lean.Run();
            return;
        }
        run(q, db, binds);
        q.finish();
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
    // One key per visit: one sent again after a lost reply is written once, and so is one
    // that failed unsettled (a deadline) and is made again with the same statement.
    // Translated once for the statement (a quoted date asks for the date format).
    const Translation* known = &translation(text, int(db::Engine::Server));
    const bool visit = known->parameters.contains(QLatin1String(db::VisitKeyParameter));
    if (!visit || unsettledVisit_ != text)
        visitKey_ = RandomKey();
    unsettledVisit_ = visit ? text : QString();
    for (int attempt = 0;; ++attempt) {
        // Not held over a retry: the next look may open the connection again.
        QSqlDatabase db = std::exchange(first, QSqlDatabase());
        try {
            if (visit) {
                // The server writes a visit once per key: it needs no frame of its own.
                db::ServerStatement::Result r;
                if (!direct(db, r, nullptr, known)) {
                    std::unique_ptr<QSqlQuery> own;
                    execute(own, db).finish();
                }
                unsettledVisit_.clear();
                return;
            }
            if (!db.isValid())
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
            const QVariant xid = Run(db, QStringLiteral("begin; select txid_current()"));
            try {
                db::ServerStatement::Result r;
                if (!direct(db, r, nullptr, known)) {
                    std::unique_ptr<QSqlQuery> own;
                    execute(own, db).finish();
                }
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
