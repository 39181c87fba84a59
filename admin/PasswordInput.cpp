/*
 * Reads a new password either from a terminal, prompted twice with echo off, or as one line from
 * the input device. Both ways gather raw bytes up to a limit and pass them to Checked, which drops
 * a carriage return, refuses an empty or overlong line and decodes UTF-8.
 */
#include "admin/PasswordInput.h"

#include "command/ToolError.h"

#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxPasswordBytes = 1024;

// Echo off on the terminal while it lives.
class NoEcho {
public:
    explicit NoEcho(int fd) : fd_(fd)
    {
        if (tcgetattr(fd_, &saved_) == 0) {
            // The change is made on a copy, so saved_ keeps the settings that the destructor puts
            // back.
            termios quiet = saved_;
            quiet.c_lflag &= tcflag_t(~ECHO);
            // Still echoes the line end, so the next prompt starts on a new line although the
            // password stays hidden.
            quiet.c_lflag |= ECHONL;
            // Stays false when the settings could not be read or changed, and the destructor then
            // leaves the terminal alone.
            active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~NoEcho()
    {
        if (active_)
            tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    int fd_;
    termios saved_ {};
    bool active_ = false;
};

QByteArray ReadTerminalLine(int fd)
{
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0 || c == '\n')
            break;
        line.append(c);
        // Stops one byte past the limit, which is enough for Checked to see that the line is too
        // long.
        if (line.size() > kMaxPasswordBytes)
            break;
    }
    return line;
}

QString Checked(QByteArray line)
{
    // Dropped before the length test: 1024 bytes and a carriage return make 1025, and pass as
    // 1024.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > kMaxPasswordBytes)
        throw EToolError(PasswordInput::tr("The password is longer than %1 bytes; choose a shorter one.").arg(kMaxPasswordBytes));
    if (line.isEmpty())
        throw EToolError(PasswordInput::tr("The password is empty, and an empty password lets nobody sign in; "
                                           "give a password on standard input."));
    return QString::fromUtf8(line);
}

} // namespace

QString ReadNewPassword(const AdminIo& io)
{
    if (io.inFd >= 0 && isatty(io.inFd)) {
        NoEcho quiet(io.inFd);
        io.Err(PasswordInput::tr("New password: "));
        const QByteArray first = ReadTerminalLine(io.inFd);
        // Checked before the second prompt, so an empty or overlong password is refused without
        // asking for it again.
        const QString password = Checked(first);
        io.Err(PasswordInput::tr("Repeat the password: "));
        if (ReadTerminalLine(io.inFd) != first)
            throw EToolError(PasswordInput::tr("The two passwords differ; nothing was changed. Run the command again."));
        return password;
    }
    QByteArray line;
    bool gotLine = false;
    while (!gotLine && line.size() <= kMaxPasswordBytes) {
        char c = 0;
        if (!io.in->getChar(&c))
            break;
        if (c == '\n')
            gotLine = true;
        else
            line.append(c);
    }
    // End of input with no bytes at all. A bare line end sets gotLine and gets the empty-password
    // error from Checked instead; a last line without a line end is accepted.
    if (!gotLine && line.isEmpty())
        throw EToolError(PasswordInput::tr("No password on standard input; type it, or pipe it in, one line."));
    return Checked(line);
}
