#pragma once

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

// A proxy on a Unix socket in front of a PostgreSQL server's socket. Armed, it forwards the
// next COMMIT (or visit, which commits on its own) to the server, waits for the server's
// whole reply and then breaks the connection without passing the reply on: the transaction has committed and the client
// cannot know it. Every other byte passes unchanged. Stopped when the object goes.
class CommitDropProxy {
public:
    // `serverSocketDir` and `port` name the server's socket (.s.PGSQL.PORT in that folder).
    CommitDropProxy(const QString& serverSocketDir, int port);
    ~CommitDropProxy();
    CommitDropProxy(const CommitDropProxy&) = delete;
    CommitDropProxy& operator=(const CommitDropProxy&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    // The folder to name as host= (the port stays the server's).
    QString socketDir() const { return dir_.path(); }
    void arm() { armed_ = true; }
    // Replies of COMMIT that were kept from the client.
    int dropped() const { return dropped_; }

private:
    void acceptLoop();
    void pump(int client);

    QTemporaryDir dir_;
    QString target_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::atomic<bool> armed_{false};
    std::atomic<int> dropped_{0};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
};
