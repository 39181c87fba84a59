/*
 * Opens existing course stores and builds new ones, in a folder's SQLite file or in a server
 * database. StoreHandle owns one named Qt connection; CourseStore wraps it and refuses a store
 * that lacks tables. NewStore creates the file under a temporary name, guarded by an flock and
 * listed for removal on a signal, and its Commit moves it into place. StoreBuilder puts one
 * transaction over either kind, so a caller fills Db() and then calls Commit, while leaving early
 * undoes the work.
 */
#include "command/StoreFile.h"

#include "data/ServerCall.h"

#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "command/ToolError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Qt finds connections by name and a repeated name replaces the earlier connection, so the counter
// gives each handle its own.
QString NextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("uchebnik-admin-%1").arg(++counter);
}

// The files SQLite keeps beside a store.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// Temporary stores to remove when the program is interrupted: fixed buffers, as a signal
// handler may only call unlink.
constexpr int kMaxTemp = 4;
constexpr int kPathBytes = 4096;
// One slot holds four ready-made paths: the store and its three companions. They are built ahead
// because the handler must not allocate.
char gTempPaths[kMaxTemp][4][kPathBytes];
std::atomic<bool> gTempUsed[kMaxTemp];

// Returns the slot, or -1 when the path is too long or the slots are full. A store without a slot
// is still removed on an ordinary failure, just not on a signal.
int RegisterTemp(const QString& path)
{
    const QByteArray base = QFile::encodeName(path);
    // Leaves room for the longest suffix, "-journal", and the closing zero.
    if (base.size() + 16 >= kPathBytes)
        return -1;
    for (int i = 0; i < kMaxTemp; ++i) {
        if (gTempUsed[i].load())
            continue;
        snprintf(gTempPaths[i][0], kPathBytes, "%s", base.constData());
        for (int k = 0; k < 3; ++k)
            snprintf(gTempPaths[i][k + 1], kPathBytes, "%s%s", base.constData(), kCompanions[k]);
        // Set only after the four paths are written, so the handler does not meet a half-filled
        // slot.
        gTempUsed[i].store(true);
        return i;
    }
    return -1;
}

void UnregisterTemp(const QString& path)
{
    const QByteArray base = QFile::encodeName(path);
    for (int i = 0; i < kMaxTemp; ++i)
        if (gTempUsed[i].load() && base == gTempPaths[i][0])
            gTempUsed[i].store(false);
}

// Companions that do not exist just make unlink fail. Restoring the default action and raising the
// signal again ends the process by that signal, so a calling shell sees the interruption.
void OnInterrupt(int sig)
{
    for (int i = 0; i < kMaxTemp; ++i)
        if (gTempUsed[i].load())
            for (auto& p : gTempPaths[i])
                unlink(p);
    signal(sig, SIG_DFL);
    raise(sig);
}

void RemoveWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* c : kCompanions)
        QFile::remove(path + QLatin1String(c));
}

const QLatin1String kTempPrefix(".uchebnik.sqlite.new-");
// RemoveStaleTemporaries tells a store from its companions by the length of the name, so this must
// match the number of X's given to QTemporaryFile.
constexpr int kTempRandom = 6; // the XXXXXX of the template

// Holds an flock on a folder while a new store is made there: no other import can take a
// temporary store for stale between its creation and its own lock.
class FolderLock {
public:
    explicit FolderLock(const QString& dir)
        : fd_(open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // Waits until another holder lets go; closing the descriptor releases the lock.
        locked_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

// Temporary stores of imports that were killed: every running import holds an flock on
// its own, so one that can be locked has no owner any more. Called with the folder locked.
void RemoveStaleTemporaries(const QString& dir)
{
    const QStringList names =
        QDir(dir).entryList({kTempPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != kTempPrefix.size() + kTempRandom)
            continue; // a companion, removed with its store
        const QString path = QDir(dir).filePath(name);
        const QByteArray local = QFile::encodeName(path);
        // A symlink under such a name is not opened, and so not removed.
        const int fd = open(local.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // A lock that is refused means the import is still running. The device and inode are
        // compared because the name may have been moved or reused between open and flock, and
        // removal goes by name: it must hit the very file that was locked.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(local.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            RemoveWithCompanions(path);
        close(fd);
    }
    // Companions whose store is gone.
    for (const QString& name : names) {
        // `names` was read before the loop above, so it may list companions already removed; the
        // check for the base file is made afresh.
        if (name.size() <= kTempPrefix.size() + kTempRandom)
            continue;
        const QString base = name.left(kTempPrefix.size() + kTempRandom);
        if (!QFileInfo::exists(QDir(dir).filePath(base)))
            for (const char* c : kCompanions)
                if (name == base + QLatin1String(c))
                    QFile::remove(QDir(dir).filePath(name));
    }
}

// Works on a folder as well as on a file. Failure is ignored: the sync guards against a power cut
// and does not decide whether the store is valid.
void SyncFile(const QString& path)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

QString StoreFileOf(const QString& dir)
{
    return db::StorePath(QDir(dir).absolutePath());
}

StoreHandle::StoreHandle(const QString& file, db::StoreAccess access) : file_(file), connection_(NextConnectionName())
{
    db::OpenStore(file, connection_, access);
}

std::unique_ptr<StoreHandle> StoreHandle::Server(const QString& conninfo)
{
    // The connection name is set before the connection is opened, so if opening throws, the
    // handle's destructor still closes and removes what was registered.
    std::unique_ptr<StoreHandle> h(new StoreHandle);
    h->connection_ = NextConnectionName();
    const QSqlDatabase db = db::OpenServer(conninfo, h->connection_, StoreFile::tr("The --server connection string"));
    h->file_ = db::ParseServer(conninfo, QString()).Shown();
    return h;
}

StoreHandle::~StoreHandle()
{
    Close();
}

QSqlDatabase StoreHandle::Db() const
{
    // `false` keeps Qt from reopening a connection that is closed.
    return QSqlDatabase::database(connection_, false);
}

// Can be called twice: the cleared name makes the second call do nothing. Qt wants no QSqlDatabase
// or query left on a connection when it is removed, so only temporaries are used here, and callers
// must drop their own copies first.
void StoreHandle::Close()
{
    if (connection_.isEmpty())
        return;
    db::StopWatch(connection_); // before its socket goes
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    connection_.clear();
}

namespace {
QString ExistingStoreFile(const QString& dir)
{
    const QString file = StoreFileOf(dir);
    if (!QFileInfo(file).isFile())
        throw EToolError(StoreFile::tr("There is no course store in \"%1\" (no %2). Create one with "
                                       "\"uchebnik-admin init %1\" or \"uchebnik-admin import SRC %1\".")
                             .arg(Shown(dir), QFileInfo(file).fileName()));
    return file;
}
} // namespace

CourseStore::CourseStore(const QString& dir) : CourseStore(dir, QString()) {}

// A non-empty `server` wins and `dir` is then not looked at. If a table is missing, the exception
// destroys handle_, which closes the connection.
CourseStore::CourseStore(const QString& dir, const QString& server, db::StoreAccess access)
{
    handle_ = server.isEmpty() ? std::make_unique<StoreHandle>(ExistingStoreFile(dir), access)
                               : StoreHandle::Server(server);
    QStringList missing;
    if (!schema::IsComplete(Db(), &missing)) {
        if (!server.isEmpty())
            throw EToolError(StoreFile::tr("The server database (%1) is not a complete course store: it has no "
                                           "table %2. Create the schema with \"uchebnik-admin init --server ...\".")
                                 .arg(File(), missing.join(QStringLiteral(", "))));
        throw EToolError(StoreFile::tr("The store \"%1\" is not a complete course store: it has no table %2. "
                                       "Make a new one with \"uchebnik-admin init\" or \"import\".")
                             .arg(Shown(File()), missing.join(QStringLiteral(", "))));
    }
}

// For a file, NewStore has already made the schema, and the transaction opened here covers only
// the caller's rows. For a server, the schema is made inside the transaction, so a rollback takes
// the tables away too.
StoreBuilder::StoreBuilder(const QString& dir, const QString& server, bool withSalt)
{
    if (server.isEmpty()) {
        file_ = std::make_unique<NewStore>(dir);
        QSqlDatabase db = file_->Db();
        // NewStore has no salt option, so the meta rows are deleted afterwards, before the
        // transaction begins; on the server CreateIn is told directly.
        if (!withSalt) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(schema::MetaTable)));
        }
        if (!db.transaction())
            throw EDatabaseError(db::EngineText(db.lastError()));
        return;
    }
    server_ = StoreHandle::Server(server);
    QSqlDatabase db = server_->Db();
    // Checked before anything is created, so a refusal leaves the database as it was.
    const QStringList present = schema::PresentTables(db);
    if (!present.isEmpty())
        throw EToolError(StoreFile::tr("The server database (%1) already has course tables (%2); a course store "
                                       "is only created in an empty database. Give a new database.")
                             .arg(server_->File(), present.join(QStringLiteral(", "))));
    schema::CheckCaseFolding(db);
    if (!db.transaction())
        throw EDatabaseError(db::EngineText(db.lastError()));
    try {
        schema::CreateIn(db, withSalt);
        schema::GrantStudentRights(db);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the rollback has to happen
        // here.
        db.rollback();
        throw;
    }
}

// This body runs before the members are destroyed, so the connection is still there to roll back.
// For a file, NewStore's destructor then deletes the temporary store.
StoreBuilder::~StoreBuilder()
{
    if (!committed_) {
        QSqlDatabase db = Db();
        if (db.isOpen())
            db.rollback();
    }
}

QSqlDatabase StoreBuilder::Db() const
{
    return server_ ? server_->Db() : file_->Db();
}

QString StoreBuilder::Commit()
{
    {
        // No handle of the connection may outlive it: the file store closes below.
        QSqlDatabase db = Db();
        if (!db.commit())
            throw EDatabaseError(StoreFile::tr("Cannot write the new store: %1").arg(db::EngineText(db.lastError())));
    }
    // Set before the file gets its name, because the transaction is over by then. If that last
    // step throws, NewStore removes its own temporary file.
    committed_ = true;
    return server_ ? server_->File() : file_->Commit();
}

// Looks at the companions even when the store itself is absent, since SQLite would pair them with
// a new file of that name.
void EnsureNoStore(const QString& dir)
{
    const QString file = StoreFileOf(dir);
    if (QFileInfo::exists(file))
        throw EToolError(StoreFile::tr("\"%1\" already holds a course store (%2); it is never replaced. "
                                       "Choose another folder, or move the store away first.")
                             .arg(Shown(dir), Shown(file)));
    for (const char* c : kCompanions) {
        const QString leftover = file + QLatin1String(c);
        if (QFileInfo::exists(leftover))
            throw EToolError(StoreFile::tr("\"%1\" holds %2, left over from an earlier store; a new store "
                                           "would take its contents. Remove that file first.")
                                 .arg(Shown(dir), Shown(leftover)));
    }
}

// The order matters: the folder is made and checked first, then under its lock stale files go, a
// name is reserved and locked, and only after that is the database created.
NewStore::NewStore(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw EToolError(StoreFile::tr("\"%1\" is not a folder; give the folder that is to hold the course store.")
                             .arg(Shown(dir)));
    if (!info.exists() && !QDir().mkpath(dir))
        throw EToolError(StoreFile::tr("Cannot create the folder \"%1\"; check the path and your rights there.")
                             .arg(Shown(dir)));
    EnsureNoStore(dir);
    final_ = StoreFileOf(dir);
    const QString folder = QFileInfo(final_).absolutePath();

    {
        // Without the folder lock (a file system that has none) nothing is taken for stale.
        const FolderLock lock(folder);
        if (lock.Locked())
            RemoveStaleTemporaries(folder);
        // Used only to reserve a unique name. Auto-removal is off because the file must outlive
        // this object; SQLite accepts the empty file as a new database.
        QTemporaryFile reserve(folder + QLatin1Char('/') + kTempPrefix + QString(kTempRandom, QLatin1Char('X')));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw EToolError(StoreFile::tr("Cannot write in \"%1\": %2. Check your rights there.")
                                 .arg(Shown(dir), reserve.errorString()));
        temp_ = reserve.fileName();
        reserve.close();
        // Held until the store has its real name or is gone: it marks the file as in use.
        lockFd_ = open(QFile::encodeName(temp_).constData(), O_RDWR | O_CLOEXEC);
        if (lockFd_ >= 0)
            flock(lockFd_, LOCK_EX | LOCK_NB);
    }
    // The textbook of other users opens the store too: the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(temp_).constData(), 0666 & ~mask);
    RegisterTemp(temp_);
    try {
        handle_ = std::make_unique<StoreHandle>(temp_, true);
        QSqlDatabase db = handle_->Db();
        schema::Create(db);
    } catch (...) {
        // As the destructor will not run after a throw here, the files, the signal slot and the
        // lock are given up by hand.
        Discard();
        throw;
    }
}

NewStore::~NewStore()
{
    if (!committed_)
        Discard();
}

// The connection closes before its files are removed, and the lock goes last, so no other import
// finds the file unlocked while it still exists. Also fits a Commit that failed halfway, when the
// handle is already gone.
void NewStore::Discard()
{
    handle_.reset();
    if (!temp_.isEmpty()) {
        RemoveWithCompanions(temp_);
        UnregisterTemp(temp_);
    }
    ReleaseLock();
}

// Closing any descriptor of a file drops the process's fcntl locks on it, which SQLite relies on,
// so call this only after the connection is closed.
void NewStore::ReleaseLock()
{
    if (lockFd_ >= 0)
        close(lockFd_);
    lockFd_ = -1;
}

// Until committed_ is set, a throw leaves the destructor to delete the temporary store. Queries
// and copies of Db() must be gone before the call.
QString NewStore::Commit()
{
    // Closing the last connection folds the write-ahead log into the file and removes it.
    handle_.reset();
    // A log still present may hold rows that are not in the main file, and the rename would leave
    // them behind under the old name.
    for (const char* c : {"-wal", "-journal"})
        if (QFileInfo::exists(temp_ + QLatin1String(c)))
            throw EToolError(StoreFile::tr("The new store \"%1\" could not be closed cleanly; nothing was "
                                           "changed in the folder.")
                                 .arg(Shown(temp_)));
    // The contents go to the disk before the name does, so a crash cannot leave the real name on a
    // partly written store.
    SyncFile(temp_);
    const QByteArray from = QFile::encodeName(temp_);
    const QByteArray to = QFile::encodeName(final_);
    // Fails with EEXIST if a store has appeared since EnsureNoStore looked, so the early check
    // serves the message and this call keeps the rule.
    int rc = renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link never replaces either.
        rc = link(from.constData(), to.constData());
        // After link() the file has both names; dropping the temporary one completes the move.
        if (rc == 0)
            unlink(from.constData());
    }
    if (rc != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        throw EToolError(StoreFile::tr("Cannot put the new store in place as \"%1\": %2.").arg(Shown(final_), reason));
    }
    committed_ = true;
    // From here a signal must not delete anything: the file now belongs to the folder.
    UnregisterTemp(temp_);
    ReleaseLock();
    // The new name is an entry of the folder, so the folder is synced too for it to outlast a
    // power cut.
    SyncFile(QFileInfo(final_).absolutePath());
    return final_;
}

QString CreateEmptyStore(const QString& dir)
{
    NewStore store(dir);
    // If this throws, the destructor of `store` removes the temporary file.
    return store.Commit();
}

// Call it before a store is created: a signal that comes earlier ends the process by default and
// leaves the file for the next import to clear.
void InstallTemporaryCleanup()
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        signal(sig, OnInterrupt);
}
