#include "data/ServerCall.h"

#include "data/Engine.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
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
    std::thread helper([shared, &work] {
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
    });
    QElapsedTimer clock;
    clock.start();
    bool signalled = false, dropped = false;
    std::unique_lock<std::mutex> lock(shared->m);
    while (!shared->done) {
        shared->cv.wait_for(lock, std::chrono::milliseconds(15));
        if (shared->done)
            break;
        lock.unlock();
        if (!signalled && clock.elapsed() >= WaitSignAfterMs) {
            signalled = true;
            if (WaitSign())
                WaitSign()();
        }
        Pump();
        if (!dropped && deadlineMs > 0 && clock.elapsed() >= deadlineMs) {
            // A stopped backend keeps the socket open and acknowledged: only we can end the
            // wait. Shutting the socket down makes libpq's wait return with an error.
            if (PGconn* c = Handle(db); c && PQsocket(c) >= 0)
                ::shutdown(PQsocket(c), SHUT_RDWR);
            dropped = true;
            Expired().insert(db.connectionName());
        }
        lock.lock();
    }
    const bool result = shared->result;
    lock.unlock();
    helper.join();
    return result;
}

bool Alive(const QSqlDatabase& db)
{
    if (EngineOf(db) != Engine::Server)
        return true;
    PGconn* c = Handle(db);
    if (!c || PQstatus(c) != CONNECTION_OK || PQsocket(c) < 0)
        return false;
    // A server that ended the session sent its last words and closed: reading finds the
    // words first and the end of input on the next read.
    for (int i = 0; i < 4; ++i) {
        pollfd p{PQsocket(c), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(c) || PQstatus(c) != CONNECTION_OK)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return false;
    }
    return PQstatus(c) == CONNECTION_OK;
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
