#include "data/Session.h"

#include "data/ServerCall.h"
#include "data/ServerStatement.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"

#include "core/Errors.h"
#include "core/Paths.h"
#include "data/Engine.h"
#include "data/Libpq.h"
#include "data/SqliteFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace aliases {

namespace {

QString UserAliasFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/uchebnik/aliases.ini");
}

QString SystemAliasFile()
{
    return QStringLiteral("/etc/xdg/uchebnik/aliases.ini");
}

} // namespace

QString AliasFile()
{
    const QString explicitFile = qEnvironmentVariable("UCHEBNIK_ALIASES");
    if (!explicitFile.isEmpty())
        return explicitFile;
    const QString user = UserAliasFile();
    if (QFileInfo::exists(user))
        return user;
    const QString system = SystemAliasFile();
    if (QFileInfo::exists(system))
        return system;
    return user; // where a missing file is looked for first
}

QStringList ParseParams(const QString& text, const QString& alias, const QString& file)
{
    QStringList lines;
    bool inSection = false, found = false;
    int number = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(alias, Qt::CaseInsensitive) == 0;
            found = found || inSection;
            continue;
        }
        if (!inSection)
            continue;
        // Blanks around "=" are allowed, as in ini files: the line is read as NAME=value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : line.left(eq).trimmed();
        if (name.isEmpty())
            throw EDatabaseError(
                QCoreApplication::translate("Session", "Alias file %1, line %2: \"%3\" is not a parameter (NAME=value)")
                    .arg(file)
                    .arg(number)
                    .arg(line));
        lines << name + QLatin1Char('=') + line.mid(eq + 1).trimmed();
    }
    if (!found)
        throw EDatabaseError(
            QCoreApplication::translate("Session", "Unknown database alias: %1 (no section [%1] in %2)").arg(alias, file));
    // A folder alias lists its path first, whatever the file's order: the content root is
    // taken from the first line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("PATH="), Qt::CaseInsensitive)) {
            lines.move(i, 0);
            break;
        }
    }
    return lines;
}

QStringList Params(const QString& alias)
{
    const QString file = AliasFile();
    const QFileInfo info(file);
    if (!info.exists()) {
        if (!qEnvironmentVariableIsEmpty("UCHEBNIK_ALIASES"))
            throw EDatabaseError(QCoreApplication::translate("Session", "Alias file %1 not found (named by UCHEBNIK_ALIASES)").arg(file));
        throw EDatabaseError(QCoreApplication::translate("Session", "No alias file: neither %1 nor %2 exists (or set UCHEBNIK_ALIASES)")
                                 .arg(UserAliasFile(), SystemAliasFile()));
    }
    // Checked before opening: a pipe or a device would block or never end.
    if (!info.isFile())
        throw EDatabaseError(QCoreApplication::translate("Session", "Alias file %1 is not a regular file").arg(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EDatabaseError(QCoreApplication::translate("Session", "Cannot read alias file %1: %2").arg(file, f.errorString()));
    const QByteArray bytes = f.read(MaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw EDatabaseError(QCoreApplication::translate("Session", "Cannot read alias file %1: %2").arg(file, f.errorString()));
    if (bytes.size() > MaxFileBytes)
        throw EDatabaseError(QCoreApplication::translate("Session", "Alias file %1 is larger than %2 KiB; it is no alias file")
                                 .arg(file)
                                 .arg(MaxFileBytes / 1024));
    return ParseParams(QString::fromUtf8(bytes), alias, file);
}

QString ContentRootOf(const QString& alias)
{
    const QStringList params = Params(alias);
    if (!params.isEmpty() && params.first().startsWith(QLatin1String("PATH="), Qt::CaseInsensitive))
        return params.first().mid(5);
    throw EDatabaseError(
        QCoreApplication::translate("Session", "Alias %1 has no PATH parameter (in %2)").arg(alias, AliasFile()));
}

} // namespace aliases

void TSession::GetAliasParams(const QString& alias, QStringList& list) const
{
    list = aliases::Params(alias);
}

namespace db {

namespace {

const char* const kStoreFile = "uchebnik.sqlite";

QStringList& OpenedNames()
{
    static QStringList names;
    return names;
}

using StatementCache = QHash<QString, std::shared_ptr<QSqlQuery>>;
QHash<QString, StatementCache>& Statements()
{
    static QHash<QString, StatementCache> cache;
    return cache;
}

// The sign-in token of each server connection, in this process's memory only: a session
// opened again after a break is bound to the same student with it.
QHash<QString, QString>& SignInTokens()
{
    static QHash<QString, QString> tokens;
    return tokens;
}

QSet<QString>& LostConnections()
{
    static QSet<QString> lost;
    return lost;
}

// Statements must go before their connection does.
void Release(const QString& name)
{
    StopWatch(name);
    LostConnections().remove(name);
    Statements().remove(name);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QString ConnectionName(const QString& alias)
{
    // Every statement asks for its alias's connection: the last name is kept.
    thread_local QString lastAlias, lastName;
    if (alias != lastAlias || lastName.isEmpty()) {
        lastName = QStringLiteral("alias:") + alias.toUpper();
        lastAlias = alias;
    }
    return lastName;
}

[[noreturn]] void Raise(const QSqlError& e, const QString& context)
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    throw EDatabaseError(context.isEmpty() ? text : QStringLiteral("%1: %2").arg(context, text));
}

} // namespace

namespace {
// A classroom often shares the course folder from a server. Write-ahead logging needs
// memory shared between the processes, which a network file system cannot give across
// machines: there the store keeps the rollback journal.
bool OnNetworkFileSystem(const QString& file)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564CUL:     // NCP
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x01021997UL: // 9P
    case 0x6B414653UL: // AFS
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}
} // namespace

QString StorePath(const QString& contentRoot)
{
    return paths::LocalPath(contentRoot + QLatin1Char('\\') + QString::fromLatin1(kStoreFile));
}

namespace {

// Whether this process may write the store: the file, and the folder where the rollback
// journal is made.
std::function<void()>& Sign()
{
    static std::function<void()> sign;
    return sign;
}

// SQLite's busy handler: the same bounded wait as a busy time-out, and the wait sign
// once the wait has lasted a moment. Statements run on one thread, one at a time.
int BusyWait(void*, int count)
{
    static QElapsedTimer clock;
    static bool signalled = false;
    if (count == 0) {
        clock.start();
        signalled = false;
    }
    const qint64 waited = clock.elapsed();
    if (waited >= BusyTimeoutMs)
        return 0;
    if (!signalled && waited >= WaitSignAfterMs) {
        signalled = true;
        if (Sign())
            Sign()();
    }
    Pump();
    sqlite3_sleep(waited < 100 ? 2 : 10);
    return 1;
}

void InstallBusyWait(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3* h = *static_cast<sqlite3* const*>(handle.data()))
            sqlite3_busy_handler(h, BusyWait, nullptr);
}

bool CanWrite(const QString& file)
{
    return ::access(QFile::encodeName(file).constData(), R_OK | W_OK) == 0
        && ::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK | X_OK) == 0;
}

// Nobody writes through a file system mounted read-only.
bool OnReadOnlyMount(const QString& file)
{
    struct statvfs fs {};
    return ::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &fs) == 0
        && (fs.f_flag & ST_RDONLY) != 0;
}

QString JournalMode(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() ? q.value(0).toString().toLower() : QString();
}

} // namespace

namespace {
// Why a store cannot be opened. A writer killed mid-write leaves a live rollback journal,
// and only an account that may write the store can roll it back: one that may only read
// is told so, and what clears it.
QString OpenFailure(const QString& storeFile, bool readOnly)
{
    const QFileInfo journal(storeFile + QStringLiteral("-journal"));
    if (readOnly && journal.isFile() && journal.size() > 0)
        return QCoreApplication::translate("Session",
                                           "Cannot open course store %1: a write to it was broken off and left its journal "
                                           "%2, which only a workstation that may write the store can roll back. It clears "
                                           "when such a workstation opens the store, or when the teacher runs "
                                           "\"uchebnik-admin check %3\"")
            .arg(storeFile, journal.filePath(), QFileInfo(storeFile).absolutePath());
    return QCoreApplication::translate("Session", "Cannot open course store %1").arg(storeFile);
}
} // namespace

QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, bool create)
{
    return OpenStore(storeFile, connectionName, create ? StoreAccess::Create : StoreAccess::Write);
}

QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, StoreAccess access)
{
    // The driver would silently create a missing file: check first.
    if (access != StoreAccess::Create && !QFileInfo(storeFile).isFile())
        throw EDatabaseError(QCoreApplication::translate("Session", "Course store %1 not found").arg(storeFile));
    Release(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!OpenedNames().contains(connectionName))
        OpenedNames() << connectionName;
    // A store on a read-only share, or one this account may not write, is opened for
    // reading: reading works, and a write fails with the engine's error where it is made.
    const bool readOnly =
        access == StoreAccess::ReadOnly || (access == StoreAccess::Write && !CanWrite(storeFile));
    // Several copies of the program on one store wait for each other instead of failing
    // (the busy handler below; this is only its bound, should the handler be missing).
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    db.setDatabaseName(storeFile);
    db.setConnectOptions(readOnly ? options + QStringLiteral(";QSQLITE_OPEN_READONLY") : options);
    if (!db.open())
        Raise(db.lastError(), OpenFailure(storeFile, readOnly));
    RegisterSqliteFunctions(db);
    QSqlQuery q(db);
    if (access == StoreAccess::Create) {
        // Every store may come to be shared from a server or read without write rights:
        // it keeps the rollback journal, which needs no memory shared between processes
        // and lets a reader that may not write open it.
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } else if (readOnly) {
        // A write-ahead store of an older version cannot be read without its shared-memory
        // file; where nobody can write at all it is read as immutable.
        if (JournalMode(db) != QLatin1String("delete") && !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
            && OnReadOnlyMount(storeFile)) {
            db.close();
            db.setDatabaseName(QStringLiteral("file:%1?immutable=1")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(storeFile, "/"))));
            db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            if (!db.open())
                Raise(db.lastError(), QCoreApplication::translate("Session", "Cannot open course store %1").arg(storeFile));
            RegisterSqliteFunctions(db);
            q = QSqlQuery(db);
        }
    } else if (OnNetworkFileSystem(storeFile) && JournalMode(db) == QLatin1String("wal")) {
        // Write-ahead logging needs memory shared between the processes, which a network
        // file system cannot give across machines.
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        Raise(q.lastError(), OpenFailure(storeFile, readOnly));
    InstallBusyWait(db);
    return db;
}

void SetWaitSign(std::function<void()> sign)
{
    Sign() = std::move(sign);
}

std::function<void()> WaitSign()
{
    return Sign();
}

namespace {
// Connections whose server schema was checked; once per process, not on every reconnect.
QSet<QString>& SchemaChecked()
{
    static QSet<QString> names;
    return names;
}

// On the first open of the textbook's server connection: everything of the schema that
// the textbook uses is there, or start-up ends saying what to run and what is missing.
void CheckServerSchema(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    const QString sql = schema::ServerSchemaSql();
    if (!Call(db, [&] { return q.exec(sql); })) {
        const QSqlError e = q.lastError();
        NoteFailure(db, e);
        if (TimedOut(db))
            throw EDatabaseError(NotAnsweringText(ServerShown(db)));
        if (IsConnectionError(db, e))
            throw EDatabaseError(LostText(EngineText(e)));
        throw EDatabaseError(EngineText(e));
    }
    const schema::ServerSchemaGaps gaps = schema::ServerSchemaFrom(q);
    if (gaps.Complete())
        return;
    const QString where = ServerShown(db);
    QString advice;
    if (gaps.noCourse)
        advice = QCoreApplication::translate("Session",
                                             "The database on the course server (%1) holds no course. Create it with: "
                                             "uchebnik-admin init --server CONNINFO")
                     .arg(where);
    else if (!gaps.course.isEmpty())
        // Course tables are made only by init, never by upgrade: such a database was not
        // made by the administration tool, or was changed by hand.
        advice = QCoreApplication::translate("Session",
                                             "The course on the server (%1) lacks tables or columns that the textbook "
                                             "reads. Make the course anew in an empty database with: uchebnik-admin init "
                                             "--server CONNINFO, or copy a course folder there with: uchebnik-admin "
                                             "copy-store DIR --server CONNINFO")
                     .arg(where);
    else
        advice = QCoreApplication::translate("Session",
                                             "The course on the server (%1) was made by an older version. Bring it up to "
                                             "date with: uchebnik-admin upgrade --server CONNINFO")
                     .arg(where);
    // With no course at all, the list would name everything.
    QStringList missing = gaps.noCourse ? QStringList() : gaps.course + gaps.grading;
    constexpr int shown = 12;
    if (missing.size() > shown) {
        const qsizetype more = missing.size() - shown;
        missing = missing.mid(0, shown);
        missing << QCoreApplication::translate("Session", "%n more", nullptr, int(more));
    }
    if (!missing.isEmpty())
        advice += QLatin1Char('\n') + QCoreApplication::translate("Session", "Missing: %1").arg(missing.join(QStringLiteral(", ")));
    throw EDatabaseError(advice);
}
} // namespace

QSqlDatabase Connection(const QString& alias)
{
    const QString name = ConnectionName(alias);
    if (QSqlDatabase db = QSqlDatabase::database(name, false); db.isValid()) {
        // A server connection that the server ended meanwhile (a restart, a crash, an
        // administrator) is opened again before the action's statement is sent.
        if (db.isOpen() && (EngineOf(db) != Engine::Server || (!ConnectionLost(db) && Alive(db))))
            return db;
        db = QSqlDatabase();
        Release(name);
    }
    const QStringList params = aliases::Params(alias);
    const QString server = ServerOf(params);
    if (!server.isEmpty()) {
        QSqlDatabase db = OpenServer(
            server, name,
            QCoreApplication::translate("Session", "the SERVER= parameter of alias %1 in %2").arg(alias, aliases::AliasFile()),
            ServerUse::Textbook);
        if (!SchemaChecked().contains(name)) {
            try {
                CheckServerSchema(db);
            } catch (...) {
                db = QSqlDatabase();
                Release(name);
                throw;
            }
            SchemaChecked().insert(name);
        }
        const auto token = SignInTokens().constFind(name);
        if (token != SignInTokens().cend()) {
            // Before the action's statement: a visit or hand-in names the signed-in student.
            QSqlQuery bind(db);
            const QString sql = QStringLiteral("select %1(?)").arg(QLatin1String(schema::BindFunction));
            if (!Call(db, [&] { return bind.prepare(sql); }) || (bind.addBindValue(*token), !Call(db, [&] { return bind.exec(); })))
                NoteFailure(db, bind.lastError());
        }
        return db;
    }
    const QString root = aliases::ContentRootOf(alias);
    const QString store = StorePath(root);
    if (!QFileInfo(store).isFile())
        throw EDatabaseError(QCoreApplication::translate("Session", "Course store %1 not found (alias %2, PATH=%3 in %4)")
                                 .arg(store, alias, root, aliases::AliasFile()));
    return OpenStore(store, name, false);
}

void KeepSignInToken(const QSqlDatabase& db)
{
    if (EngineOf(db) != Engine::Server)
        return;
    const ServerStatement::Result r = ServerStatement::Exec(db, SignInTokenSql());
    const QString token = r.rows.isEmpty() || r.rows.front().isEmpty() ? QString() : r.rows.front().front().toString();
    if (!r.error.isValid() && !token.isEmpty())
        SignInTokens().insert(db.connectionName(), token);
    else
        NoteFailure(db, r.error);
}

QByteArray SignInTokenSql()
{
    static const QByteArray sql =
        QStringLiteral("select current_setting('%1', true)").arg(QLatin1String(schema::TokenSetting)).toUtf8();
    return sql;
}

void KeepSignInToken(const QSqlDatabase& db, const QVariant& token)
{
    if (!token.toString().isEmpty())
        SignInTokens().insert(db.connectionName(), token.toString());
}

void CloseAll()
{
    SignInTokens().clear();
    SchemaChecked().clear();
    for (const QString& name : std::as_const(OpenedNames()))
        Release(name);
    OpenedNames().clear();
    Statements().clear();
}

Engine EngineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Server : Engine::SQLite;
}

QString ServerOf(const QStringList& aliasParams)
{
    for (const QString& line : aliasParams)
        if (line.startsWith(QLatin1String("SERVER="), Qt::CaseInsensitive))
            return line.mid(7).trimmed();
    return QString();
}

QString ServerAddress::Shown() const
{
    QStringList parts;
    for (const char* key : {"service", "host", "hostaddr", "port", "dbname", "user"}) {
        const QString k = QString::fromLatin1(key);
        if (options.contains(k))
            parts << k + QLatin1Char('=') + options.value(k);
    }
    return parts.isEmpty() ? QCoreApplication::translate("Session", "libpq defaults") : parts.join(QLatin1Char(' '));
}

ServerAddress ParseServer(const QString& conninfo, const QString& source)
{
    const QByteArray text = conninfo.toUtf8();
    char* error = nullptr;
    const pq::Api& lib = pq::Lib();
    PQconninfoOption* parsed = lib.conninfoParse(text.constData(), &error);
    if (!parsed) {
        // libpq's message may quote a piece of the string, which may be a secret.
        lib.freemem(error);
        throw EDatabaseError(QCoreApplication::translate("Session",
                                                         "%1 is not a valid libpq connection string or URI "
                                                         "(keyword=value pairs such as \"host=classroom dbname=uchebnik\", "
                                                         "or postgresql://classroom/uchebnik)")
                                 .arg(source));
    }
    ServerAddress address;
    bool password = false;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        if (key == QLatin1String("password")) {
            password = password || *o->val;
            continue;
        }
        address.options.insert(key, QString::fromUtf8(o->val));
    }
    lib.conninfoFree(parsed);
    if (password)
        throw EDatabaseError(QCoreApplication::translate("Session",
                                                         "%1 holds a password; it is not used and must be removed. Keep the "
                                                         "password where libpq looks for it: ~/.pgpass (or the file named by "
                                                         "PGPASSFILE), or the connection service file (~/.pg_service.conf, "
                                                         "PGSERVICEFILE) with service=NAME in the connection string")
                                 .arg(source));
    return address;
}

namespace {
QString LibpqQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}
} // namespace

namespace {
// What a failed connect tells the person at the workstation: what happened, what to do,
// and libpq's own words on a second line.
QString ConnectFailure(const ServerAddress& address, const QString& reason)
{
    const QString where = address.Shown();
    QString text;
    const auto has = [&](const char* words) { return reason.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("timeout expired"))
        text = NotAnsweringText(where);
    else if (has("password authentication failed") || has("no password supplied") || has("pg_hba.conf")
             || (has("role \"") && has("does not exist")) || has("authentication failed"))
        text = QCoreApplication::translate("Session",
                                           "The course server (%1) refused the login. Check the user name in the "
                                           "connection string and the password in ~/.pgpass (or the file named by "
                                           "PGPASSFILE); the server's administrator can tell which login to use")
                   .arg(where);
    else if (has("database \"") && has("does not exist"))
        text = QCoreApplication::translate("Session",
                                           "The course server (%1) has no such database. Check dbname in the "
                                           "SERVER= parameter of the alias")
                   .arg(where);
    else if (has("the database system is"))
        text = QCoreApplication::translate("Session",
                                           "The course server (%1) is starting or stopping. Repeat the action in a "
                                           "moment")
                   .arg(where);
    else
        text = QCoreApplication::translate("Session",
                                           "Cannot connect to the course server (%1). Check that the server runs, "
                                           "that the network works and that the SERVER= parameter of the alias names "
                                           "the server")
                   .arg(where);
    const QPair<QString, QString> ignored = IgnoredPasswordFile();
    if (!ignored.first.isEmpty())
        text += QLatin1Char(' ')
                + QCoreApplication::translate("Session",
                                              "The password file %1 is not used: its mode %2 lets others read it. Make "
                                              "it private with: chmod 600 %1")
                      .arg(ignored.first, ignored.second);
    return text + QLatin1Char('\n') + reason;
}
} // namespace

namespace {
QHash<QString, QString>& Shown()
{
    static QHash<QString, QString> shown;
    return shown;
}
} // namespace

QString ServerShown(const QSqlDatabase& db)
{
    return Shown().value(db.connectionName());
}

QPair<QString, QString> IgnoredPasswordFile()
{
    QString file = qEnvironmentVariable("PGPASSFILE");
    if (file.isEmpty())
        file = QDir::homePath() + QStringLiteral("/.pgpass");
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0)
        return {};
    return {file, QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))};
}

QSqlDatabase OpenServer(const QString& conninfo, const QString& connectionName, const QString& source, ServerUse use)
{
    const ServerAddress address = ParseServer(conninfo, source);
    Release(connectionName);
    Shown().insert(connectionName, address.Shown());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw EDatabaseError(QCoreApplication::translate("Session",
                                                         "The course is on a server, but the PostgreSQL driver of Qt is "
                                                         "not installed. Install the package libqt6sql6-psql"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!OpenedNames().contains(connectionName))
        OpenedNames() << connectionName;
    // The driver quotes host, dbname and user itself and joins the other options to its
    // connection string after turning ";" into blanks.
    QStringList extra;
    QString serverOptions;
    bool named = false;
    for (auto it = address.options.begin(); it != address.options.end(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("host"))
            db.setHostName(it.value());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(it.value());
        else if (key == QLatin1String("user"))
            db.setUserName(it.value());
        else {
            if (it.value().contains(QLatin1Char(';')))
                throw EDatabaseError(
                    QCoreApplication::translate("Session", "%1: the value of %2 must not contain \";\"").arg(source, key));
            named = named || key == QLatin1String("fallback_application_name");
            if (key == QLatin1String("options"))
                serverOptions = it.value();
            else
                extra << key + QLatin1Char('=') + LibpqQuoted(it.value());
        }
    }
    if (!named)
        extra << QStringLiteral("fallback_application_name=uchebnik");
    // Bounded waits: a server that accepts and never answers, and a connection whose peer
    // vanished, end instead of hanging. The string's own settings win.
    const auto byDefault = [&](const char* key, const QString& value) {
        if (!address.options.contains(QLatin1String(key)))
            extra << QLatin1String(key) + QLatin1Char('=') + value;
    };
    byDefault("connect_timeout", QString::number(ConnectTimeoutS));
    byDefault("keepalives", QStringLiteral("1"));
    byDefault("keepalives_idle", QStringLiteral("10"));
    byDefault("keepalives_interval", QStringLiteral("3"));
    byDefault("keepalives_count", QStringLiteral("3"));
    byDefault("tcp_user_timeout", QString::number(StatementDeadlineMs));
    if (use == ServerUse::Textbook)
        serverOptions = (serverOptions + QStringLiteral(" -c statement_timeout=%1").arg(StatementTimeoutMs)).trimmed();
    if (!serverOptions.isEmpty())
        extra << QStringLiteral("options=") + LibpqQuoted(serverOptions);
    db.setConnectOptions(extra.join(QLatin1Char(' ')));
    // The watch's own connection (tools): the same server, a bounded connect of its own.
    QStringList side;
    for (auto it = address.options.begin(); it != address.options.end(); ++it)
        if (it.key() != QLatin1String("connect_timeout") && it.key() != QLatin1String("application_name")
            && it.key() != QLatin1String("fallback_application_name"))
            side << it.key() + QLatin1Char('=') + LibpqQuoted(it.value());
    side << QStringLiteral("connect_timeout=%1").arg(WatchAnswerMs / 1000)
         << QStringLiteral("application_name='uchebnik-admin watch'");
    // libpq bounds the connect itself (connect_timeout per address).
    // A server recovering from a crash, or starting, refuses for a moment: wait that out.
    bool opened = Call(db, [&db] { return db.open(); }, 0);
    QElapsedTimer recovering;
    recovering.start();
    while (!opened && db.lastError().text().contains(QLatin1String("the database system is"))
           && recovering.elapsed() < 5000) {
        Call(db, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); return true; }, 0);
        opened = Call(db, [&db] { return db.open(); }, 0);
    }
    if (!opened) {
        const QSqlError e = db.lastError();
        QString reason = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
        reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
        reason.replace(QLatin1Char('\t'), QString());
        db = QSqlDatabase();
        Release(connectionName);
        if (use == ServerUse::Textbook)
            throw EDatabaseError(ConnectFailure(address, reason));
        throw EDatabaseError(
            QCoreApplication::translate("Session", "Cannot connect to the course server (%1): %2").arg(address.Shown(), reason));
    }
    if (use == ServerUse::Tool)
        Watch(db, side.join(QLatin1Char(' ')));
    return db;
}

QString EngineText(const QSqlError& error)
{
    QString text = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (text.startsWith(QLatin1String(severity))) {
            text = text.mid(int(qstrlen(severity))).trimmed();
            text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
            break;
        }
    }
    return text;
}

bool IsConnectionError(const QSqlDatabase& db, const QSqlError& error)
{
    if (EngineOf(db) != Engine::Server)
        return false;
    // Connection exceptions (class 08), the server shutting down or ending the session
    // (57P01-57P03), and libpq's own words for a socket that is gone.
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText() + error.driverText();
    return code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
        || text.contains(QLatin1String("no connection to the server"))
        || text.contains(QLatin1String("server closed the connection"))
        || text.contains(QLatin1String("could not send data")) || text.contains(QLatin1String("could not receive data"))
        || text.contains(QLatin1String("terminating connection")) || TimedOut(db) || ConnectionLost(db);
}

void NoteFailure(const QSqlDatabase& db, const QSqlError& error)
{
    if (IsConnectionError(db, error))
        LostConnections().insert(db.connectionName());
}

bool ConnectionLost(const QSqlDatabase& db)
{
    if (EngineOf(db) != Engine::Server)
        return false;
    if (LostConnections().contains(db.connectionName()))
        return true;
    const QVariant h = db.driver()->handle();
    // The driver names the handle by the struct behind PGconn.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(h.constData());
    // After a FATAL from the server libpq drops the socket and may still report OK.
    const pq::Api& lib = pq::Lib();
    return !conn || lib.status(conn) == CONNECTION_BAD || lib.socket(conn) < 0;
}

QSqlQuery& Prepared(const QSqlDatabase& db, const QString& sql)
{
    StatementCache& cache = Statements()[db.connectionName()];
    auto it = cache.find(sql);
    if (it != cache.end()) {
        QSqlQuery& q = **it;
        q.finish();
        return q;
    }
    // Statement texts carry the codes of the moment: keep the set small.
    if (cache.size() >= 64)
        cache.clear();
    auto q = std::make_shared<QSqlQuery>(db);
    // The server driver fetches a forward-only result row by row: slower for our sizes.
    q->setForwardOnly(EngineOf(db) != Engine::Server);
    QSqlQuery* raw = q.get();
    if (!Call(db, [raw, &sql] { return raw->prepare(sql); })) {
        NoteFailure(db, q->lastError());
        throw EDatabaseError(EngineText(q->lastError()));
    }
    return *cache.insert(sql, q).value();
}

} // namespace db
