#include "data/Session.h"

#include "core/Errors.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <sys/vfs.h>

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

QStringList Params(const QString& alias)
{
    const QString file = AliasFile();
    QFile f(file);
    if (!f.exists()) {
        if (!qEnvironmentVariableIsEmpty("UCHEBNIK_ALIASES"))
            throw EDatabaseError(QStringLiteral("Alias file %1 not found (named by UCHEBNIK_ALIASES)").arg(file));
        throw EDatabaseError(QStringLiteral("No alias file: neither %1 nor %2 exists (or set UCHEBNIK_ALIASES)")
                                 .arg(UserAliasFile(), SystemAliasFile()));
    }
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EDatabaseError(QStringLiteral("Cannot read alias file %1: %2").arg(file, f.errorString()));
    const QString text = QString::fromUtf8(f.readAll());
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
            throw EDatabaseError(QStringLiteral("Alias file %1, line %2: \"%3\" is not a parameter (NAME=value)")
                                     .arg(file)
                                     .arg(number)
                                     .arg(line));
        lines << name + QLatin1Char('=') + line.mid(eq + 1).trimmed();
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("Unknown database alias: %1 (no section [%1] in %2)").arg(alias, file));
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

QString ContentRootOf(const QString& alias)
{
    const QStringList params = Params(alias);
    if (!params.isEmpty() && params.first().startsWith(QLatin1String("PATH="), Qt::CaseInsensitive))
        return params.first().mid(5);
    throw EDatabaseError(QStringLiteral("Alias %1 has no PATH parameter (in %2)").arg(alias, AliasFile()));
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

QString ConnectionName(const QString& alias)
{
    return QStringLiteral("alias:") + alias.toUpper();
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

QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, bool create)
{
    // The driver would silently create a missing file: check first.
    if (!create && !QFileInfo(storeFile).isFile())
        throw EDatabaseError(QStringLiteral("Course store %1 not found").arg(storeFile));
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!OpenedNames().contains(connectionName))
        OpenedNames() << connectionName;
    db.setDatabaseName(storeFile);
    // Several copies of the program on one store wait for each other instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        Raise(db.lastError(), QStringLiteral("Cannot open course store %1").arg(storeFile));
    QSqlQuery q(db);
    // A store on a medium without shared memory keeps its rollback journal: still usable.
    q.exec(OnNetworkFileSystem(storeFile) ? QStringLiteral("PRAGMA journal_mode=DELETE")
                                          : QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        Raise(q.lastError(), QStringLiteral("Cannot open course store %1").arg(storeFile));
    return db;
}

QSqlDatabase Connection(const QString& alias)
{
    const QString name = ConnectionName(alias);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    const QString root = aliases::ContentRootOf(alias);
    const QString store = StorePath(root);
    if (!QFileInfo(store).isFile())
        throw EDatabaseError(QStringLiteral("Course store %1 not found (alias %2, PATH=%3 in %4)")
                                 .arg(store, alias, root, aliases::AliasFile()));
    return OpenStore(store, name, false);
}

void CloseAll()
{
    for (const QString& name : std::as_const(OpenedNames())) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    OpenedNames().clear();
}

} // namespace db
