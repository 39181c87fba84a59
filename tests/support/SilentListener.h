#pragma once

#include <QString>

// A server that accepts connections and never answers: a TCP socket on 127.0.0.1 that
// listens and is never read (the kernel completes each connection in its backlog). Closed
// when the object goes.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }
    // A libpq connection string that leads to it.
    QString conninfo() const;

private:
    int fd_ = -1;
    int port_ = 0;
};
