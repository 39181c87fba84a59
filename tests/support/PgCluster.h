#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a temporary folder,
// listening only on a Unix socket there, run by an unprivileged user (postgres when the
// process is root; the server refuses root). A guard process stops it and removes the
// folder when this process ends in any way, a crash included.
//
//   PgCluster* pg = PgCluster::Shared();          // null: see PgCluster::Unavailable()
//   QString db = pg->createDatabase();            // UTF-8, C.UTF-8 ctype
//   QString conninfo = pg->conninfo(db);          // "host=/tmp/uc-pg-… port=5433 dbname=… user=postgres"
class PgCluster {
public:
    struct Options {
        bool durable; // fsync on (benchmarks of durable writes); tests run without it
    };
    // The process's cluster, started on first use; null when it cannot be started.
    static PgCluster* Shared(const Options& options = Options{false});
    // Why Shared() returned null.
    static QString Unavailable();

    QString socketDir() const { return dir_; }
    int port() const { return 5433; }
    static QString Superuser() { return QStringLiteral("postgres"); }
    QString conninfo(const QString& dbname, const QString& user = Superuser()) const;
    // A new database; `ctype` and `encoding` as CREATE DATABASE takes them.
    QString createDatabase(const QString& ctype = QStringLiteral("C.UTF-8"),
                           const QString& encoding = QStringLiteral("UTF8"));
    // Runs one statement as the superuser in `dbname`; false and the reason on failure.
    bool exec(const QString& dbname, const QString& sql, QString* error = nullptr);
    // A login role in uchebnik_student (made once per cluster); the role must exist.
    QString studentLogin();
    // The first column of the first row of one statement as the superuser; null on failure.
    QVariant value(const QString& dbname, const QString& sql);
    // Faults for real: `pg_ctl restart` (fast: sessions are ended), the server stopped and
    // started again, each returning once done; a signal to one backend ("KILL": the server
    // recovers, and waitReady waits until it takes connections again; "STOP", "CONT").
    bool restart();
    bool stopServer();
    bool startServer();
    bool signalBackend(int pid, const QString& signal);
    bool waitReady(int timeoutMs = 30000);
    // Stops the cluster now (also done at process end).
    void stop();
    // The same without touching Qt (for the process's exit handlers).
    void stopGuard();

private:
    PgCluster() = default;
    bool start(const Options& options, QString& why);
    QSqlDatabase admin(const QString& dbname);

    QString dir_;
    QString bin_;
    QString startCommand_;
    int guardFd_ = -1;
    int guardPid_ = -1;
    int databases_ = 0;
    bool studentLogin_ = false;
};
