#include "data/ServerCall.h"

#include "data/Engine.h"
#include "data/Libpq.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace db {

namespace {

std::function<void()>& PumpFn()
{
    static std::function<void()> pump;
    return pump;
}

QSet<QString>& Expired()
{
    static QSet<QString> names;
    return names;
}

PGconn* Handle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver names the handle by the struct behind PGconn.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

// The thread that runs server statements while the caller waits, made on first use and
// kept: a thread made for each statement cost more client time than the statement.
class StatementThread {
public:
    ~StatementThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    // Hands `job` to the thread; false while it runs another.
    bool Start(const std::function<void()>& job)
    {
        std::lock_guard<std::mutex> lock(m_);
        if (job_ || stop_)
            return false;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Loop(); });
        job_ = job;
        cv_.notify_all();
        return true;
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || job_; });
            if (!job_)
                return;
            const std::function<void()> job = job_;
            lock.unlock();
            job();
            lock.lock();
            job_ = nullptr;
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> job_;
    bool stop_ = false;
    std::thread thread_;
};

StatementThread& Statements()
{
    static StatementThread thread;
    return thread;
}

} // namespace

void SetWaitPump(std::function<void()> pump)
{
    PumpFn() = std::move(pump);
}

void Pump()
{
    if (PumpFn())
        PumpFn()();
}

bool TimedOut(const QSqlDatabase& db)
{
    return Expired().contains(db.connectionName());
}

pg_conn* ServerHandle(const QSqlDatabase& db)
{
    return Handle(db);
}

void StartWait(const QSqlDatabase& db)
{
    Expired().remove(db.connectionName());
}

namespace {

// What a wait on the server does between two looks: the wait sign once it has lasted, the
// windows' paint requests, and at the deadline the socket shut down — a stopped backend keeps
// it open and acknowledged, so only we can end the wait; libpq's wait then returns with an
// error.
class WaitSteps {
public:
    WaitSteps(const QSqlDatabase& db, const QElapsedTimer& clock, int deadlineMs)
        : db_(db), clock_(clock), deadlineMs_(deadlineMs)
    {
    }
    void Step(const std::function<int()>& socket)
    {
        if (!signalled_ && clock_.elapsed() >= WaitSignAfterMs) {
            signalled_ = true;
            if (WaitSign())
                WaitSign()();
        }
        Pump();
        if (!dropped_ && deadlineMs_ > 0 && clock_.elapsed() >= deadlineMs_) {
            if (const int fd = socket(); fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
            dropped_ = true;
            Expired().insert(db_.connectionName());
        }
    }

private:
    const QSqlDatabase& db_;
    const QElapsedTimer& clock_;
    const int deadlineMs_;
    bool signalled_ = false, dropped_ = false;
};

} // namespace

bool Await(const QSqlDatabase& db, pg_conn* c, const QElapsedTimer& clock, int deadlineMs)
{
    const pq::Api& lib = pq::Lib();
    WaitSteps steps(db, clock, deadlineMs);
    while (lib.isBusy(c)) {
        const int fd = lib.socket(c);
        if (fd < 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 15);
        if (ready > 0) {
            if (!lib.consumeInput(c))
                return false;
            continue;
        }
        if (ready < 0 && errno != EINTR)
            return false;
        steps.Step([fd] { return fd; });
    }
    return true;
}

bool Call(const QSqlDatabase& db, const std::function<bool()>& work, int deadlineMs)
{
    Expired().remove(db.connectionName());
    if (EngineOf(db) != Engine::Server)
        return work();
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool result = false;
    };
    auto shared = std::make_shared<Shared>();
    const std::function<void()> job = [shared, &work] {
        bool r = false;
        try {
            r = work();
        } catch (...) {
            r = false;
        }
        std::lock_guard<std::mutex> lock(shared->m);
        shared->result = r;
        shared->done = true;
        shared->cv.notify_all();
    };
    // A call made while another waits (none is expected) gets a thread of its own.
    std::thread helper;
    if (!Statements().Start(job))
        helper = std::thread(job);
    QElapsedTimer clock;
    clock.start();
    WaitSteps steps(db, clock, deadlineMs);
    std::unique_lock<std::mutex> lock(shared->m);
    while (!shared->done) {
        shared->cv.wait_for(lock, std::chrono::milliseconds(15));
        if (shared->done)
            break;
        lock.unlock();
        steps.Step([&db] {
            PGconn* c = Handle(db);
            return c ? pq::Lib().socket(c) : -1;
        });
        lock.lock();
    }
    const bool result = shared->result;
    lock.unlock();
    if (helper.joinable())
        helper.join();
    return result;
}

bool Alive(const QSqlDatabase& db)
{
    if (EngineOf(db) != Engine::Server)
        return true;
    PGconn* c = Handle(db);
    if (!c)
        return false;
    const pq::Api& lib = pq::Lib();
    if (lib.status(c) != CONNECTION_OK || lib.socket(c) < 0)
        return false;
    // A server that ended the session sent its last words and closed: reading finds the
    // words first and the end of input on the next read.
    for (int i = 0; i < 4; ++i) {
        pollfd p{lib.socket(c), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        if (!lib.consumeInput(c) || lib.status(c) != CONNECTION_OK)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return false;
    }
    return lib.status(c) == CONNECTION_OK;
}

namespace {

// What a watch thread shares with the program; the thread owns its second connection.
struct WatchState {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::atomic<bool> dropped{false};
};

// One watched tool connection. A watch still running when the process ends is let go.
struct Watcher {
    std::shared_ptr<WatchState> state = std::make_shared<WatchState>();
    std::thread thread;
    void End()
    {
        {
            std::lock_guard<std::mutex> lock(state->m);
            state->stop = true;
        }
        state->cv.notify_all();
    }
    ~Watcher()
    {
        if (thread.joinable()) {
            End();
            thread.detach();
        }
    }
};

QHash<QString, std::shared_ptr<Watcher>>& Watchers()
{
    static QHash<QString, std::shared_ptr<Watcher>> watchers;
    return watchers;
}

using Clock = std::chrono::steady_clock;

// Waits until the socket of `c` is ready for `events` or `until` passes.
bool WaitSocket(const pq::Api& lib, PGconn* c, short events, Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0)
        return false;
    pollfd p{lib.socket(c), events, 0};
    return ::poll(&p, 1, int(left)) > 0;
}

enum class Answer { Working, Gone, Silent };

// Asks the server what session `pid` does; the whole exchange, connect included, ends by
// `until`. `side` is kept open between questions and dropped when it breaks.
Answer Ask(const pq::Api& lib, PGconn*& side, const QByteArray& conninfo, int pid, Clock::time_point until)
{
    if (side && lib.status(side) != CONNECTION_OK) {
        lib.finish(side);
        side = nullptr;
    }
    if (!side) {
        side = lib.connectStart(conninfo.constData());
        if (!side)
            return Answer::Working; // out of memory here: no verdict on the server
        PostgresPollingStatusType st = PGRES_POLLING_WRITING;
        while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
            if (lib.socket(side) >= 0
                && !WaitSocket(lib, side, st == PGRES_POLLING_READING ? POLLIN : POLLOUT, until))
                return Answer::Silent;
            st = lib.connectPoll(side);
        }
        if (st == PGRES_POLLING_FAILED) {
            // A refusal (too many clients, a login rule) is an answer: the server lives.
            lib.finish(side);
            side = nullptr;
            return Answer::Working;
        }
    }
    const QByteArray sql = "select 1 from pg_stat_activity where pid = " + QByteArray::number(pid);
    if (!lib.sendQuery(side, sql.constData()))
        return Answer::Working;
    bool found = false;
    for (;;) {
        while (lib.isBusy(side)) {
            if (!WaitSocket(lib, side, POLLIN, until))
                return Answer::Silent;
            if (!lib.consumeInput(side))
                return Answer::Working;
        }
        PGresult* r = lib.getResult(side);
        if (!r)
            break;
        found = found || (lib.resultStatus(r) == PGRES_TUPLES_OK && lib.ntuples(r) > 0);
        lib.clear(r);
    }
    return found ? Answer::Working : Answer::Gone;
}

} // namespace

void Watch(const QSqlDatabase& db, const QString& conninfo)
{
    StopWatch(db.connectionName());
    PGconn* c = Handle(db);
    if (!c)
        return;
    const pq::Api& lib = pq::Lib();
    const int fd = lib.socket(c);
    const int pid = lib.backendPID(c);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    auto watcher = std::make_shared<Watcher>();
    const QByteArray info = conninfo.toUtf8();
    const ino_t inode = st.st_ino;
    watcher->thread = std::thread([w = watcher->state, info, fd, pid, inode, &lib] {
        PGconn* side = nullptr;
        std::unique_lock<std::mutex> lock(w->m);
        while (!w->cv.wait_for(lock, std::chrono::milliseconds(WatchIntervalMs), [&] { return w->stop; })) {
            lock.unlock();
            const Answer a = Ask(lib, side, info, pid, Clock::now() + std::chrono::milliseconds(WatchAnswerMs));
            lock.lock();
            if (w->stop)
                break;
            if (a == Answer::Working)
                continue;
            // The socket is still the connection's own (the watch ends before it closes).
            struct stat now {};
            if (::fstat(fd, &now) == 0 && now.st_ino == inode) {
                w->dropped = a == Answer::Silent;
                ::shutdown(fd, SHUT_RDWR);
            }
            break;
        }
        lock.unlock();
        if (side)
            lib.finish(side);
    });
    Watchers().insert(db.connectionName(), watcher);
}

void StopWatch(const QString& connectionName)
{
    const auto w = Watchers().take(connectionName);
    if (!w)
        return;
    w->End();
    w->thread.join();
    if (w->state->dropped)
        Expired().insert(connectionName);
}

bool DroppedSilent(const QString& connectionName)
{
    const auto w = Watchers().value(connectionName);
    return (w && w->state->dropped) || Expired().contains(connectionName);
}

QString SilentText(const QSqlDriver* driver)
{
    for (auto it = Watchers().cbegin(); it != Watchers().cend(); ++it)
        if (it.value()->state->dropped && QSqlDatabase::database(it.key(), false).driver() == driver)
            return NotAnsweringText(ServerShown(QSqlDatabase::database(it.key(), false)));
    return QString();
}

QString NotAnsweringText(const QString& where)
{
    return QCoreApplication::translate("Session",
                                       "The course server (%1) is not answering. The action was not carried out. Check "
                                       "that the server runs and the network works, then repeat the action")
        .arg(where);
}

QString LostText(const QString& serverText)
{
    return QCoreApplication::translate("Session",
                                       "The connection to the course server was lost during the action; the action was "
                                       "not carried out. Repeat it when the server is back")
        + (serverText.isEmpty() ? QString() : QLatin1Char('\n') + serverText);
}

} // namespace db
