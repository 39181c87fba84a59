/*
 * Stands between a PostgreSQL client and the server's Unix socket and can lose the reply to one
 * commit. The acceptor thread gives each client a pump thread with its own server connection. A
 * pump relays both ways until it sees a commit while `armed_` is set; it still passes that commit
 * on, then holds back the reply and closes both sockets. The stop pipe wakes the acceptor and the
 * pumps, which would otherwise sit in poll() without a timeout.
 */
#include "tests/support/CommitDropProxy.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un Address(const QByteArray& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof a.sun_path - 1));
    return a;
}

// send() may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an error
// return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads a big-endian 32-bit number: bytes 00 00 01 02 give 258. The quint8 casts keep bytes above
// 127 from being sign-extended. The caller makes sure that four bytes are there.
quint32 Length(const QByteArray& b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8)
        | quint32(quint8(b[at + 3]));
}

} // namespace

CommitDropProxy::CommitDropProxy(const QString& serverSocketDir, int port)
    : target_(QStringLiteral("%1/.s.PGSQL.%2").arg(serverSocketDir).arg(port))
{
    if (!dir_.isValid() || ::pipe(stopPipe_) != 0)
        return;
    const sockaddr_un a = Address(QFile::encodeName(QStringLiteral("%1/.s.PGSQL.%2").arg(dir_.path()).arg(port)));
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0
        || ::listen(listenFd_, 16) != 0) {
        if (listenFd_ >= 0)
            ::close(listenFd_);
        // Back to -1 so that the destructor does not close the descriptor again.
        listenFd_ = -1;
        return;
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

CommitDropProxy::~CommitDropProxy()
{
    // The byte in the pipe is never read, so the pipe stays readable and one write wakes every
    // thread. The acceptor joins its pumps before it ends, so the descriptors are closed only
    // after their last user.
    stopping_ = true;
    if (stopPipe_[1] >= 0 && ::write(stopPipe_[1], "x", 1) < 0) {
    }
    if (acceptor_.joinable())
        acceptor_.join();
    for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

void CommitDropProxy::acceptLoop()
{
    std::vector<std::thread> pumps;
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 || (p[1].revents & POLLIN))
            break;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            pumps.emplace_back([this, client] { pump(client); });
    }
    for (std::thread& t : pumps)
        t.join();
}

// Copies bytes both ways. The client's messages are read whole (the first one has no type
// byte) to find a COMMIT; after one, while armed, the server's messages are read up to the
// end of its reply (ReadyForQuery) and both sockets are closed.
void CommitDropProxy::pump(int client)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = Address(QFile::encodeName(target_));
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    QByteArray fromClient, fromServer;
    bool started = false, swallowing = false;
    char buf[65536];
    while (!stopping_) {
        pollfd p[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(p, 3, -1) < 0 || (p[2].revents & POLLIN))
            break;
        // Hang-ups and errors go to recv() as well, whose result then ends the loop; ignored, they
        // would make poll() return at once again and again.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            fromClient.append(buf, n);
            // Whole messages only, so that a COMMIT is seen before it is passed on.
            qsizetype at = 0;
            bool commit = false;
            for (;;) {
                const qsizetype head = started ? 5 : 4;
                if (fromClient.size() - at < head)
                    break;
                const quint32 len = Length(fromClient, at + (started ? 1 : 0));
                // The length counts its own four bytes but not the type byte. A 'Q' message with
                // "COMMIT" and its closing zero has length 4 + 7 = 11 and takes 12 bytes.
                const qsizetype whole = (started ? 1 : 0) + qsizetype(len);
                if (fromClient.size() - at < whole)
                    break;
                if (!started) {
                    // An encryption request is answered with one byte and followed by the startup.
                    const quint32 code = len >= 8 ? Length(fromClient, at + 4) : 0;
                    // After an encryption request `started` stays false, so the next message is
                    // again read without a type byte.
                    started = code != 80877103u && code != 80877104u;
                } else if (fromClient[at] == 'Q') {
                    const QByteArray sql = fromClient.mid(at + 5, whole - 5).trimmed().toLower();
                    commit = commit || sql.startsWith("commit");
                } else if (fromClient[at] == 'P') {
                    // A visit commits on its own: its statement follows the statement's name.
                    const QByteArray body = fromClient.mid(at + 5, whole - 5);
                    // The name ends at the first zero byte; for an unnamed statement that is byte
                    // 0, and the SQL starts at byte 1.
                    const QByteArray sql = body.mid(body.indexOf('\0') + 1).trimmed().toLower();
                    commit = commit || sql.startsWith("select uchebnik_visit");
                }
                at += whole;
            }
            if (!SendAll(server, fromClient.constData(), at))
                break;
            // The start of an incomplete message stays here until the rest arrives.
            fromClient.remove(0, at);
            // `commit` is tested first so that other traffic leaves the flag armed. The exchange
            // lets just one connection take it, even if two commit at the same time.
            if (commit && armed_.exchange(false))
                swallowing = true;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            if (!swallowing) {
                if (!SendAll(client, buf, n))
                    break;
                continue;
            }
            fromServer.append(buf, n);
            bool ready = false;
            // Parsing restarts at the beginning of the collected reply after each read, so a
            // message split between two reads is still recognized.
            for (qsizetype at = 0; fromServer.size() - at >= 5;) {
                const qsizetype whole = 1 + qsizetype(Length(fromServer, at + 1));
                if (fromServer.size() - at < whole)
                    break;
                ready = ready || fromServer[at] == 'Z';
                at += whole;
            }
            if (ready) {
                // Counted before the sockets close, so the count has already risen when the client
                // notices the loss.
                ++dropped_;
                break; // the reply is complete on our side and never reaches the client
            }
        }
    }
    ::close(client);
    ::close(server);
}
