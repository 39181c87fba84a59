/*
 * Opens a listening loopback socket on a free port and gives the connection string for it; nothing
 * here accepts or reads.
 */
#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SilentListener::SilentListener()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in `a` is still 0, so bind lets the kernel choose one, and getsockname reads it
    // back.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        qFatal("SilentListener: cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
}

SilentListener::~SilentListener()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString SilentListener::conninfo() const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=uchebnik user=uchebnik").arg(port_);
}
