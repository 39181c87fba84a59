/*
 * Starts a private PostgreSQL server by shell commands and gives tests connections to it. Shared()
 * runs start() once: it makes the folder, forks the guard, then runs initdb and pg_ctl. The guard
 * waits on a pipe whose write end is guardFd_, so closing that descriptor, on purpose or by the
 * death of this process, is what ends the cluster. SQL goes through admin(), which keeps one named
 * Qt connection for each database.
 */
#include "tests/support/PgCluster.h"

#include "data/ServerCall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString gUnavailable;
PgCluster* gShared = nullptr;
// Set before the attempt, so a failed start is not repeated: later calls get null again and the
// first reason stays in gUnavailable.
bool gTried = false;

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
QString ShellQuoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Picks the highest version folder that has an executable initdb. Versions compare as numbers,
// since as text "9" would come before "16".
QString FindBin()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = lib.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    return QString();
}

// The server refuses root: as root it runs as postgres.
bool AsRoot()
{
    return ::geteuid() == 0;
}

QString RunAsPrefix()
{
    return AsRoot() ? QStringLiteral("runuser -u postgres -- ") : QString();
}

// Runs a shell command for at most 120 seconds and counts only a normal exit with code 0 as
// success. Standard error is merged into `output`, so that on failure it holds the reason.
bool Run(const QString& command, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        output = QStringLiteral("timed out: ") + command;
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// At exit Qt's registries are gone: only the guard is told.
void StopShared()
{
    if (gShared)
        gShared->stopGuard();
}

} // namespace

// Only the first call's options count; later calls return the same cluster whatever they pass.
PgCluster* PgCluster::Shared(const Options& options)
{
    if (!gTried) {
        gTried = true;
        auto* c = new PgCluster;
        QString why;
        if (c->start(options, why)) {
            gShared = c;
            std::atexit(StopShared);
        } else {
            gUnavailable = why;
            // The class has no destructor, so a half-made cluster must be stopped by hand: this
            // ends the guard, which removes the folder.
            c->stop();
            delete c;
        }
    }
    return gShared;
}

QString PgCluster::Unavailable()
{
    return gUnavailable;
}

// On false the members may be partly set, and the caller is expected to call stop(). The guard is
// started before initdb, so that a failure or crash in any later step still gets cleaned up.
bool PgCluster::start(const Options& options, QString& why)
{
    bin_ = FindBin();
    if (bin_.isEmpty()) {
        why = QStringLiteral("no PostgreSQL server found under /usr/lib/postgresql (package postgresql)");
        return false;
    }
    if (AsRoot() && !::getpwnam("postgres")) {
        why = QStringLiteral("running as root and there is no user postgres to run the server");
        return false;
    }
    QByteArray tmpl("/tmp/uc-pg-XXXXXX"); // short: the socket path has a length limit
    if (!::mkdtemp(tmpl.data())) {
        why = QStringLiteral("cannot make a temporary folder under /tmp");
        return false;
    }
    dir_ = QString::fromLocal8Bit(tmpl);
    if (AsRoot()) {
        const passwd* pw = ::getpwnam("postgres");
        // mkdtemp makes the folder for its owner alone, so without this the server running as
        // postgres could not enter it.
        if (::chown(tmpl.constData(), pw->pw_uid, pw->pw_gid) != 0) {
            why = QStringLiteral("cannot hand %1 to user postgres").arg(dir_);
            return false;
        }
    }

    // The guard: reads its stdin until this process's end closes the pipe, then stops the
    // server and removes the folder.
    int fds[2];
    // Close-on-exec matters: a write end inherited by a shell or the server would keep the pipe
    // open after this process ends, and the guard would wait on. The guard's own copy is closed by
    // its exec, while dup2 leaves its standard input open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        why = QStringLiteral("cannot make a pipe");
        return false;
    }
    // An immediate stop skips the shutdown checkpoint, which is no loss as the data is deleted
    // next.
    const QString stopCmd = RunAsPrefix() + ShellQuoted(bin_ + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ")
                          + ShellQuoted(dir_ + QStringLiteral("/data")) + QStringLiteral(" -m immediate -w stop");
    // `read` returns at end of file. The server is stopped only if its pid file exists, but the
    // folder is removed in either case. The text is built before the fork, leaving the child only
    // plain system calls.
    const QByteArray script = (QStringLiteral("read _; [ -f %1/data/postmaster.pid ] && %2 >/dev/null 2>&1; rm -rf %1")
                                   .arg(ShellQuoted(dir_), stopCmd))
                                  .toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[0], 0);
        // The guard must not hold the tests' output open, or a program reading that output through
        // a pipe would wait for the guard too.
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::setpgid(0, 0); // a Ctrl-C to the tests does not kill the guard before it cleans up
        ::execl("/bin/sh", "sh", "-c", script.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        why = QStringLiteral("cannot start the guard process");
        return false;
    }
    guardFd_ = fds[1];
    guardPid_ = int(pid);

    QString out;
    // With trust authentication no password is asked, which is why conninfo() carries none.
    const QString initdb = RunAsPrefix() + ShellQuoted(bin_ + QStringLiteral("/initdb")) + QStringLiteral(" -D ")
                         + ShellQuoted(dir_ + QStringLiteral("/data"))
                         + QStringLiteral(" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync");
    if (!Run(initdb, out)) {
        why = QStringLiteral("initdb failed: ") + out.trimmed();
        return false;
    }
    // The empty listen_addresses turns TCP off, leaving the socket in dir_. The port still
    // matters, as it is part of the socket's file name.
    QString serverOptions = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c max_connections=60").arg(dir_).arg(port());
    if (!options.durable)
        serverOptions += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    const QString start = RunAsPrefix() + ShellQuoted(bin_ + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ")
                        + ShellQuoted(dir_ + QStringLiteral("/data")) + QStringLiteral(" -l ")
                        + ShellQuoted(dir_ + QStringLiteral("/log")) + QStringLiteral(" -w -o ")
                        + ShellQuoted(serverOptions) + QStringLiteral(" start");
    // Kept whole, so that startServer() brings the server back with the same options, durability
    // included.
    startCommand_ = start;
    if (!Run(start, out)) {
        QString log;
        // pg_ctl itself says little about a failed start; the server's own reason is in its log.
        Run(QStringLiteral("tail -n 20 ") + ShellQuoted(dir_ + QStringLiteral("/log")), log);
        why = QStringLiteral("the server did not start: ") + out.trimmed() + QLatin1Char('\n') + log;
        return false;
    }
    return true;
}

namespace {
bool Quietly(const QString& command)
{
    QString out;
    const bool ok = Run(command, out);
    if (!ok)
        qWarning("%s: %s", qPrintable(command), qPrintable(out));
    return ok;
}
} // namespace

// No options are given here: pg_ctl restart takes those of the last start from the data folder.
bool PgCluster::restart()
{
    return Quietly(RunAsPrefix() + ShellQuoted(bin_ + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ")
                   + ShellQuoted(dir_ + QStringLiteral("/data")) + QStringLiteral(" -l ")
                   + ShellQuoted(dir_ + QStringLiteral("/log")) + QStringLiteral(" -m fast -w restart"));
}

// The guard lives on. It finds no pid file after a clean stop and then just removes the folder.
bool PgCluster::stopServer()
{
    return Quietly(RunAsPrefix() + ShellQuoted(bin_ + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ")
                   + ShellQuoted(dir_ + QStringLiteral("/data")) + QStringLiteral(" -m fast -w stop"));
}

bool PgCluster::startServer()
{
    return Quietly(startCommand_) && waitReady();
}

// The check on `pid` also keeps out 0 and negative numbers, which kill takes as process groups.
bool PgCluster::signalBackend(int pid, const QString& signal)
{
    return pid > 0 && Quietly(RunAsPrefix() + QStringLiteral("kill -s %1 %2").arg(signal).arg(pid));
}

// Probes every 50 ms until pg_isready exits with 0. The time is checked only after a failed probe,
// so there is at least one, and the wait can run somewhat past `timeoutMs`.
bool PgCluster::waitReady(int timeoutMs)
{
    const QString ready = ShellQuoted(bin_ + QStringLiteral("/pg_isready")) + QStringLiteral(" -q -h ")
                        + ShellQuoted(dir_) + QStringLiteral(" -p %1").arg(port());
    QElapsedTimer clock;
    clock.start();
    QString out;
    while (!Run(ready, out)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A null result may mean no connection, a failed statement, no row, or an SQL NULL; exec() is the
// one that tells the reason.
QVariant PgCluster::value(const QString& dbname, const QString& sql)
{
    QSqlDatabase db = admin(dbname);
    QSqlQuery q(db);
    return db.isOpen() && q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Closes the connections made by admin(), known by their name prefix, before the server goes away.
void PgCluster::stop()
{
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith(QLatin1String("pgcluster-"))) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    stopGuard();
}

// Closing the pipe lets the guard's `read` end, and waitpid returns once the guard has finished
// its cleanup. Both fields go back to -1, so a second call, such as the exit handler after stop(),
// does nothing.
void PgCluster::stopGuard()
{
    if (guardFd_ >= 0) {
        ::close(guardFd_);
        guardFd_ = -1;
    }
    if (guardPid_ > 0) {
        int status = 0;
        ::waitpid(guardPid_, &status, 0);
        guardPid_ = -1;
    }
}

QString PgCluster::conninfo(const QString& dbname, const QString& user) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(dir_).arg(port()).arg(dbname, user);
}

// Returns the kept connection if its session still answers, otherwise a new one under the same
// name. The new one may have failed to open, so callers check isOpen().
QSqlDatabase PgCluster::admin(const QString& dbname)
{
    const QString name = QStringLiteral("pgcluster-") + dbname;
    if (QSqlDatabase::contains(name)) {
        {
            // The inner block ends this handle before removeDatabase, which requires that no
            // handle is in use. The `false` keeps Qt from reopening a closed connection here.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            // A restart or a crash of the server ended the session.
            if (db.isOpen() && db::Alive(db))
                return db;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(dir_);
    db.setPort(port());
    db.setDatabaseName(dbname);
    db.setUserName(Superuser());
    db.open();
    return db;
}

bool PgCluster::exec(const QString& dbname, const QString& sql, QString* error)
{
    QSqlDatabase db = admin(dbname);
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(sql))
        return true;
    if (error)
        *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
    return false;
}

// Names join the process id and a counter: process 4242 gets uc_4242_1, then uc_4242_2. The copy
// is from template0 because PostgreSQL refuses a different encoding or locale with template1.
// Failure ends the test program.
QString PgCluster::createDatabase(const QString& ctype, const QString& encoding)
{
    const QString name = QStringLiteral("uc_%1_%2").arg(::getpid()).arg(++databases_);
    QString error;
    if (!exec(QStringLiteral("postgres"),
              QStringLiteral("create database %1 template template0 encoding '%2' lc_ctype '%3' lc_collate '%3'")
                  .arg(name, encoding, ctype),
              &error))
        qFatal("PgCluster: cannot create database %s: %s", qPrintable(name), qPrintable(error));
    return name;
}

// Roles belong to the whole cluster, not to one database, so one flag is enough; it is set only
// after the role was made.
QString PgCluster::studentLogin()
{
    const QString login = QStringLiteral("uc_student_login");
    if (!studentLogin_) {
        QString error;
        if (!exec(QStringLiteral("postgres"),
                  QStringLiteral("create role %1 login in role uchebnik_student").arg(login), &error))
            qFatal("PgCluster: cannot create the login role: %s", qPrintable(error));
        studentLogin_ = true;
    }
    return login;
}
