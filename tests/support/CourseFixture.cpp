/*
 * Builds a throwaway course: a temporary folder, a store in SQLite or on the PostgreSQL cluster,
 * and an alias file that leads the program to that store. The constructor makes them and points
 * UCHEBNIK_ALIASES at the alias file; the destructor closes the connections and puts the variable
 * back. In between, the add methods insert through exec, and value and count read through rows, on
 * the connection that db() hands out or reopens. The variable and the backend choice belong to the
 * whole process, so RunOnBackends sets the backend before each run and options made afterwards
 * take it as their default.
 */
#include "tests/support/CourseFixture.h"

#include "data/ServerCall.h"

#include "core/Errors.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "tests/support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>
#include <atomic>
#include <cstdio>

namespace {

// Empty text is stored as NULL, so a test cannot put an empty string into a name column through
// the add methods.
QVariant Nullable(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Takes the query that failed, since the engine's text is kept in that query object. Being
// noreturn, it lets callers go on without a return after it.
[[noreturn]] void Raise(const QSqlQuery& q, const QString& sql)
{
    throw EDatabaseError(QStringLiteral("fixture: %1 [%2]").arg(q.lastError().text(), sql));
}

Backend gBackend = Backend::SQLite;

// One random salt for every fixture store of the process (as hex, as the store keeps it).
QString SharedSalt()
{
    // The static is filled on the first call and kept, so later fixtures see the same 16 bytes,
    // written as 32 hex digits.
    static const QString salt = [] {
        QByteArray bytes(16, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(QRandomGenerator::system()->bounded(256));
        return QString::fromLatin1(bytes.toHex());
    }();
    return salt;
}

// Must run before the first password is hashed, because a hash made with the old salt would no
// longer match the store. Exactly one row has to change: a meta table without the salt row counts
// as a failure even though the UPDATE itself succeeds.
bool UseSharedSalt(QSqlDatabase& store)
{
    QSqlQuery q(store);
    q.prepare(QStringLiteral("UPDATE \"%1\" SET \"value\" = ? WHERE \"key\" = 'pwhash_salt'")
                  .arg(QString::fromLatin1(schema::MetaTable)));
    q.addBindValue(SharedSalt());
    return q.exec() && q.numRowsAffected() == 1;
}

// Hashes already computed, keyed by the store's hash parameters and the password: the
// production cost is tens of milliseconds per hash, paid once per password and process.
QHash<QString, QString>& HashCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

} // namespace

Backend TestBackend()
{
    return gBackend;
}

// Affects only FixtureOptions created later; an options object already made keeps the backend it
// read at its construction.
void SetTestBackend(Backend backend)
{
    gBackend = backend;
}

QString BackendName(Backend backend)
{
    return backend == Backend::Server ? QStringLiteral("server") : QStringLiteral("sqlite");
}

// Returns the sum of the runs' results, so 0 means that nothing failed, which includes a server
// run skipped outside CI. An unknown UC_BACKEND gives 2 before anything runs. With the variable
// unset, SQLite goes first: 1 failure there and 2 on the server return 3.
int RunOnBackends(int argc, char** argv, const std::function<int(int, char**)>& run)
{
    const QString chosen = qEnvironmentVariable("UC_BACKEND");
    QList<Backend> backends;
    if (chosen.isEmpty() || chosen == QLatin1String("sqlite"))
        backends << Backend::SQLite;
    if (chosen.isEmpty() || chosen == QLatin1String("server"))
        backends << Backend::Server;
    if (backends.isEmpty()) {
        std::fprintf(stderr, "UC_BACKEND must be sqlite or server, not %s\n", qPrintable(chosen));
        return 2;
    }
    int failed = 0;
    for (Backend b : backends) {
        // The cluster is asked for only when the server run is due, so an SQLite run does not need
        // PostgreSQL installed.
        if (b == Backend::Server && !PgCluster::Shared()) {
            const bool ci = !qEnvironmentVariableIsEmpty("CI");
            std::fprintf(stderr, "%s the server run: no PostgreSQL cluster: %s\n", ci ? "FAIL" : "SKIP",
                         qPrintable(PgCluster::Unavailable()));
            if (ci)
                ++failed;
            continue;
        }
        std::printf("********* Backend: %s *********\n", qPrintable(BackendName(b)));
        // Flushed so that the heading is already out if a test brings the process down.
        std::fflush(stdout);
        SetTestBackend(b);
        failed += run(argc, argv);
    }
    // Stopped once, after the last run, because the fixtures of the server run share the one
    // cluster.
    if (PgCluster* pg = backends.contains(Backend::Server) ? PgCluster::Shared() : nullptr)
        pg->stop();
    return failed;
}

// Each early return leaves valid_ false, so a test should check isValid() before using the
// fixture. UCHEBNIK_ALIASES is changed only near the end, but its old value is saved before the
// first return because the destructor restores it in any case.
CourseFixture::CourseFixture(const FixtureOptions& options) : options_(options)
{
    static std::atomic<int> serial{0};
    // Qt keeps connections by name in one process-wide table, so each fixture needs its own:
    // fixture-1, fixture-2 and so on.
    connection_ = QStringLiteral("fixture-%1").arg(++serial);
    hadAliases_ = qEnvironmentVariableIsSet("UCHEBNIK_ALIASES");
    oldAliases_ = qgetenv("UCHEBNIK_ALIASES");
    db::CloseAll();
    if (!dir_.isValid())
        return;
    if (server()) {
        PgCluster* pg = PgCluster::Shared();
        if (!pg)
            qFatal("CourseFixture: no PostgreSQL cluster: %s", qPrintable(PgCluster::Unavailable()));
        // A missing store: a database name nobody made.
        database_ = options_.createStore ? pg->createDatabase() : QStringLiteral("uc_missing_store");
        conninfo_ = pg->conninfo(database_);
        // The alias starts with the owner's login. It changes to the student login only after the
        // tables exist and the rights are granted, so studentLogin has no effect without
        // createSchema. The fixture's own connection stays the owner's.
        aliasServer_ = conninfo_;
        if (options_.createStore) {
            QSqlDatabase store = db::OpenServer(conninfo_, connection_, QStringLiteral("the fixture"));
            if (options_.createSchema) {
                schema::Create(store);
                schema::GrantStudentRights(store);
                if (!options_.ownSalt && !UseSharedSalt(store))
                    return;
                if (options_.studentLogin)
                    aliasServer_ = pg->conninfo(database_, pg->studentLogin());
            }
        }
    } else if (options_.createStore) {
        // The local handle goes at the end of the block, but the connection stays registered under
        // connection_, where db() finds it again.
        QSqlDatabase store = db::OpenStore(storePath(), connection_, true);
        if (options_.createSchema) {
            schema::Create(store);
            if (!options_.ownSalt && !UseSharedSalt(store))
                return;
        }
        // As a classroom's folder: the group writes the store and its journal.
        QFile::setPermissions(storePath(), QFile::permissions(storePath()) | QFileDevice::WriteGroup | QFileDevice::ReadGroup);
    }
    // QTemporaryDir makes a folder for its owner alone. SQLite creates its journal beside the
    // store, so the group needs write access to the folder as well as to the file.
    QFile::setPermissions(root(), QFile::permissions(root()) | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                      | QFileDevice::ExeGroup);
    if (options_.writeAlias) {
        QFile f(aliasFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QString text = QStringLiteral("[%1]\nPATH=%2\n").arg(options_.alias, contentRoot());
        if (server())
            text += QStringLiteral("SERVER=%1\n").arg(aliasServer_);
        f.write(text.toUtf8());
    }
    // Set even when no alias file was written: the variable then names a missing file, which is
    // the case that writeAlias = false is for.
    qputenv("UCHEBNIK_ALIASES", aliasFile().toLocal8Bit());
    valid_ = true;
}

CourseFixture::~CourseFixture()
{
    db::CloseAll();
    // The temporary handle is gone at the end of the close() statement. Qt warns and leaves
    // queries unusable if a connection is removed while a handle to it is still held.
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    // A variable that was set but empty differs from one that was not set, so the flag decides and
    // not the saved text.
    if (hadAliases_)
        qputenv("UCHEBNIK_ALIASES", oldAliases_);
    else
        qunsetenv("UCHEBNIK_ALIASES");
}

QString CourseFixture::root() const
{
    return dir_.path();
}

QString CourseFixture::contentRoot() const
{
    return options_.trailingBackslash ? root() + QLatin1Char('\\') : root();
}

QString CourseFixture::storePath() const
{
    return root() + QStringLiteral("/uchebnik.sqlite");
}

QString CourseFixture::aliasFile() const
{
    return root() + QStringLiteral("/aliases.ini");
}

// Checks the connection before handing it out, so a test may cut it or close all connections and
// still query the store afterwards. Reopening uses the same name, which keeps the destructor's
// clean-up valid.
QSqlDatabase CourseFixture::db() const
{
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase d = QSqlDatabase::database(connection_, false);
        if (d.isOpen() && !db::ConnectionLost(d) && db::Alive(d))
            return d;
    }
    if (server())
        return db::OpenServer(conninfo_, connection_, QStringLiteral("the fixture"));
    return db::OpenStore(storePath(), connection_, false);
}

void CourseFixture::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db());
    // The server prepares only plain statements (no DDL): run those as they are.
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            Raise(q, sql);
        return;
    }
    if (!q.prepare(sql))
        Raise(q, sql);
    // Dates are bound as ISO text, such as 2024-03-05, so that both backends get the same form and
    // SQLite stores what rows() later returns.
    for (const QVariant& b : binds)
        q.addBindValue(b.typeId() == QMetaType::QDate ? QVariant(b.toDate().toString(Qt::ISODate)) : b);
    if (!q.exec())
        Raise(q, sql);
}

QList<QVariantList> CourseFixture::rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db());
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            Raise(q, sql);
    } else {
        if (!q.prepare(sql))
            Raise(q, sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        if (!q.exec())
            Raise(q, sql);
    }
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            // Only a non-null QDate is turned into text; a NULL date stays a null variant, and a
            // date with a time is passed on as the driver gave it.
            const QVariant v = q.value(i);
            // The server gives dates as dates, the embedded store as ISO text.
            row << (v.typeId() == QMetaType::QDate && !v.isNull() ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
        }
        out << row;
    }
    return out;
}

// No row and a NULL in the first column both come back as a null variant; use rows() where the
// difference matters.
QVariant CourseFixture::value(const QString& sql, const QVariantList& binds)
{
    const QList<QVariantList> r = rows(sql, binds);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

int CourseFixture::count(const QString& table)
{
    // The table name becomes part of the SQL text, since a bind can stand for a value but not for
    // a name.
    return value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// With ownSalt the cache is passed by, since a salt of the store's own makes reuse between stores
// impossible.
QString CourseFixture::hashOf(const QString& password) const
{
    if (options_.ownSalt)
        return PasswordHasher::ForStore(db()).Hash(password);
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT \"key\", \"value\" FROM \"%1\" ORDER BY \"key\"")
                    .arg(QString::fromLatin1(schema::MetaTable))))
        Raise(q, QStringLiteral("hash parameters"));
    // The key joins the meta rows as name=value lines and ends with the password. A store with
    // another salt or cost therefore gets another key and never another store's hash. ORDER BY
    // keeps the text the same for equal stores, whatever order the engine would return the rows
    // in.
    QString key;
    while (q.next())
        key += q.value(0).toString() + QLatin1Char('=') + q.value(1).toString() + QLatin1Char('\n');
    key += password;
    QHash<QString, QString>& cache = HashCache();
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, PasswordHasher::ForStore(db()).Hash(password));
    return *it;
}

void CourseFixture::addStudent(int kod, const QString& fio, int kodGruppa, const QString& password)
{
    // An empty password skips hashing and leaves pas NULL, which is not the same as storing the
    // hash of an empty string.
    exec(QStringLiteral("INSERT INTO fio_student (kod_student, fio, kod_gruppa, pas) VALUES (?, ?, ?, ?)"),
         {kod, Nullable(fio), kodGruppa, password.isEmpty() ? QVariant() : QVariant(hashOf(password))});
}

void CourseFixture::addSpec(int kod, const QString& name)
{
    exec(QStringLiteral("INSERT INTO spec (kod_spec, spec) VALUES (?, ?)"), {kod, Nullable(name)});
}

void CourseFixture::addGroup(int kod, const QString& name, int kodSpec)
{
    exec(QStringLiteral("INSERT INTO gruppa (kod_gruppa, gruppa, kod_spec) VALUES (?, ?, ?)"),
         {kod, Nullable(name), kodSpec});
}

void CourseFixture::addDiscipline(int kod, const QString& name)
{
    exec(QStringLiteral("INSERT INTO disciplina (kod_disz, Disziplina) VALUES (?, ?)"), {kod, Nullable(name)});
}

void CourseFixture::addSpecDisc(int kodSpec, int kodDisz)
{
    // The columns are listed with the discipline first, so the binds are in the reverse order of
    // the parameters.
    exec(QStringLiteral("INSERT INTO spec_disc (kod_disz, kod_spec) VALUES (?, ?)"), {kodDisz, kodSpec});
}

void CourseFixture::addTopic(int kod, const QString& name, int kodDisz)
{
    exec(QStringLiteral("INSERT INTO tema (kod_tema, Tema, kod_disz) VALUES (?, ?, ?)"), {kod, Nullable(name), kodDisz});
}

void CourseFixture::addKind(int wid, const QString& name)
{
    exec(QStringLiteral("INSERT INTO wid (wid, wid_dejat) VALUES (?, ?)"), {wid, Nullable(name)});
}

void CourseFixture::addLesson(int nn, int nUroka, int kodTema, int kodDisz, const QVariant& wid, const QVariant& path,
                              const QVariant& kolWo)
{
    // Only a string path goes through Nullable, which turns "" into NULL; a variant that is
    // already null passes as it is.
    const QVariant p = path.typeId() == QMetaType::QString ? Nullable(path.toString()) : path;
    exec(QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, Path_f, kol_wo) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {nn, nUroka, kodTema, kodDisz, wid, p, kolWo});
}

void CourseFixture::addJournal(int kodStudent, const QDate& date, const QVariant& grade, int nnUroka)
{
    exec(QStringLiteral("INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) VALUES (?, ?, ?, ?)"),
         {kodStudent, date, grade, nnUroka});
}

void CourseFixture::addTeacher(const QString& fio)
{
    exec(QStringLiteral("INSERT INTO fio_uch (fio_uch) VALUES (?)"), {Nullable(fio)});
}

void CourseFixture::addQuestion(const QString& komu, const QString& otKogo, const QDate& date, const QString& wopros,
                                const QString& otwet)
{
    exec(QStringLiteral("INSERT INTO Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) VALUES (?, ?, ?, ?, ?)"),
         {Nullable(komu), Nullable(otKogo), date.isValid() ? QVariant(date) : QVariant(), Nullable(wopros),
          Nullable(otwet)});
}

QString CourseFixture::writeFile(const QString& relativePath, const QByteArray& content)
{
    QString rel = relativePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes are dropped after the backslashes are turned, so "\lessons\1.htm" and
    // "lessons/1.htm" both end up as lessons/1.htm under root().
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString path = root() + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(path, f.errorString());
    f.write(content);
    return path;
}

QString CourseFixture::aliasSection(const QString& name) const
{
    QString text = QStringLiteral("[%1]\nPATH=%2\n").arg(name, contentRoot());
    if (server())
        text += QStringLiteral("SERVER=%1\n").arg(aliasServer_);
    return text;
}

// Replaces the whole file, so the fixture's own section is lost unless the text includes
// aliasSection(). It also creates the file for a fixture made without one.
void CourseFixture::writeAliasText(const QByteArray& text)
{
    QFile f(aliasFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(aliasFile(), f.errorString());
    f.write(text);
    qputenv("UCHEBNIK_ALIASES", aliasFile().toLocal8Bit());
}

std::unique_ptr<CourseFixture> CourseWithStartUpFault(StartUpFault fault)
{
    FixtureOptions o;
    // These two faults must be chosen before construction; the others damage a complete course
    // afterwards, and the default branch below covers the two already dealt with.
    o.writeAlias = fault != StartUpFault::NoAliasFile;
    o.createStore = fault != StartUpFault::NoStore;
    auto f = std::make_unique<CourseFixture>(o);
    switch (fault) {
    case StartUpFault::AliasNotInFile:
        f->writeAliasText("[OTHER]\nPATH=/tmp\n");
        break;
    case StartUpFault::NoSpecTable:
        f->exec(QStringLiteral("drop table spec"));
        break;
    case StartUpFault::NoGruppaTable:
        f->exec(QStringLiteral("drop table gruppa"));
        break;
    case StartUpFault::AliasLineNoParameter:
        // The last line has no "=", while the section and its PATH are sound.
        f->writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nDEFAULT DRIVER PARADOX\n").arg(f->contentRoot()).toUtf8());
        break;
    default:
        break;
    }
    return f;
}
