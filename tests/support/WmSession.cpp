/*
 * Starts Xvfb and openbox as child processes, points this process at the new display and reads the
 * window manager's state back through command-line tools. The constructor repeats start() and
 * stop() until error_ stays empty, which is what isValid() tests, so a failure in start() has to
 * set it. The static queries find the display through the DISPLAY variable that start() sets, and
 * so need a live session. settle() uses an X connection of its own to learn whether openbox has
 * caught up.
 */
#include "tests/support/WmSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Applied separately to three waits: for the display number, for openbox to take over, and for the
// answer to a probe.
constexpr int StartTimeoutMs = 10000;

// Starts a program with its output discarded (its errors to `errFile` when given);
// `keepFd` stays open in the child.
pid_t spawn(const QStringList& argv, int keepFd = -1, const QByteArray& errFile = QByteArray())
{
    // Taken before the fork, so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // A suite that crashes takes its display server and window manager with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before the prctl call sends no signal any more; the changed parent id
    // shows that case.
    if (::getppid() != parent)
        ::_exit(1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    // When the error file cannot be opened, the errors are discarded like the output.
    const int err = errFile.isEmpty() ? null : ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err >= 0 ? err : null, 2);
    // Inherited descriptors would otherwise stay open as long as the child lives, such as the ends
    // of a pipe.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            ::close(fd);
    // `args` owns the bytes that `raw` points into, so it is filled completely first and lives
    // until execvp.
    std::vector<QByteArray> args;
    for (const QString& a : argv)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> raw;
    for (QByteArray& a : args)
        raw.push_back(a.data());
    // execvp reads the list up to this null pointer. If it fails, _exit leaves without running the
    // exit handlers inherited from the suite.
    raw.push_back(nullptr);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
}

// Asks with SIGTERM, looks 50 times at 20 ms intervals (about a second), then kills and waits. The
// pid is set to 0 once the child is gone, so a second call does nothing.
void stopProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        // waitpid also collects the exit status; without it the child would stay as a zombie.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

// Returns an empty string when the program cannot start or takes over five seconds. The exit code
// is not looked at.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The values of an xprop line "NAME(TYPE) = a, b" or "NAME(WINDOW): window id # a, b".
QStringList propertyValues(const QString& out)
{
    // "#" wins over "=": "window id # 0x1e00003" gives one value, "= 1, 1, 20, 5" gives four. A
    // line with neither, as for a property that is not set, gives an empty list.
    const int eq = out.indexOf(QLatin1Char('='));
    const int hash = out.indexOf(QLatin1Char('#'));
    const int at = hash >= 0 ? hash : eq;
    if (at < 0)
        return {};
    QStringList values;
    for (const QString& v : out.mid(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            values << v.trimmed();
    return values;
}

QStringList property(const QStringList& where, const QString& name)
{
    return propertyValues(run(QStringLiteral("xprop"), where + QStringList{name}));
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // Waits for the server's answer on each call. The 0 has the atom created if it does not exist
    // yet; the reply belongs to the caller and is freed below.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, qstrlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Asks the window manager for the frame extents of a window of our own that is never mapped:
// it answers by setting them once it has handled every event that came before the request.
bool windowManagerAnswers()
{
    // A null name means the display in DISPLAY. xcb_connect returns an object even on failure, so
    // that one has to be disconnected too.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_window_t probe = xcb_generate_id(c);
    // Selected when the window is created, before the request goes out, so that the answer cannot
    // be missed.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    // Sent to the root window with the two substructure masks, the way by which a client addresses
    // the window manager.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb keeps requests in a buffer; unsent, they would leave the loop below waiting for nothing.
    xcb_flush(c);
    bool answered = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        // Empties xcb's own queue before poll: events already read from the socket would not wake
        // it.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit only marks events that another client sent, so it is masked off.
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents)
                answered = true;
            free(e);
        }
        // Waits in slices of 50 ms so that the deadline is checked again; a broken connection ends
        // the wait early.
        if (!answered && (xcb_connection_has_error(c) || ::poll(&pfd, 1, 50) < 0))
            break;
    }
    xcb_destroy_window(c, probe);
    xcb_disconnect(c);
    return answered;
}

} // namespace

WmSession::WmSession()
{
    // A window manager that fails to come up on a loaded machine gets a second and third
    // chance on a fresh display; the last reason is kept.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Must come before start(), since isValid() would take an old reason for a new failure.
        error_.clear();
        start();
        if (isValid())
            return;
        stop();
        // Another attempt cannot install a tool. The test relies on the wording of the message in
        // start(), so the two change together.
        if (error_.contains(QLatin1String("is not installed")))
            return;
    }
}

WmSession::~WmSession()
{
    stop();
}

void WmSession::start()
{
    // Checked before anything is started, so this failure leaves no process behind.
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            error_ = QStringLiteral("%1 is not installed (scripts/install-deps.sh lists it)").arg(QLatin1String(tool));
            return;
        }
    }
    // Xvfb picks a free display number itself and writes it to the pipe once it listens.
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    // Xvfb gets the pipe's write end by number, and spawn keeps that one descriptor open for it.
    xvfb_ = spawn({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QString::number(fds[1]),
                   QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                  fds[1]);
    ::close(fds[1]);
    QByteArray number;
    pollfd pfd{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
    // The number may come in pieces; the line feed tells that it is complete.
    while (!number.endsWith('\n') && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&pfd, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            // End of file: Xvfb went away. It is seen here because the parent has closed its own
            // write end.
            if (n <= 0)
                break;
            number.append(buf, n);
        }
    }
    ::close(fds[0]);
    if (number.trimmed().isEmpty()) {
        error_ = QStringLiteral("Xvfb did not start");
        return;
    }
    // "99\n" from the pipe becomes ":99".
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // Set before openbox is spawned, which inherits it, as do xprop and xwininfo later.
    qputenv("DISPLAY", display_.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A session manager is not there; openbox should not wait for one.
    const QByteArray wmLog = QFile::encodeName(QDir::temp().filePath(QStringLiteral("uchebnik-openbox-%1.log").arg(::getpid())));
    wm_ = spawn({QStringLiteral("openbox"), QStringLiteral("--sm-disable")}, -1, wmLog);
    const auto wmErrors = [&] {
        QFile f(QFile::decodeName(wmLog));
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
        f.remove();
        return text.isEmpty() ? QString() : QStringLiteral(": ") + text;
    };
    // Up to 200 rounds of 50 ms; the time xprop takes comes on top.
    for (int waited = 0; waited < StartTimeoutMs; waited += 50) {
        // A window manager sets this root property to announce itself, so its presence means
        // openbox is in charge.
        if (!property({QStringLiteral("-root")}, QStringLiteral("_NET_SUPPORTING_WM_CHECK")).isEmpty()) {
            QFile::remove(QFile::decodeName(wmLog)); // openbox keeps its open file
            return;
        }
        if (::waitpid(wm_, nullptr, WNOHANG) == wm_) {
            // The child is already collected; a kept pid could belong to another process by the
            // time stop() signals it.
            wm_ = 0;
            error_ = QStringLiteral("openbox ended at start on %1").arg(display_) + wmErrors();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = QStringLiteral("openbox did not take over the display %1").arg(display_) + wmErrors();
}

void WmSession::stop()
{
    // The window manager goes first, while its display still exists.
    stopProcess(wm_);
    stopProcess(xvfb_);
}

QStringList WmSession::netWmState(quint64 window)
{
    // An empty list means no state is set or xprop gave no answer.
    return property({QStringLiteral("-id"), QString::number(window)}, QStringLiteral("_NET_WM_STATE"));
}

QRect WmSession::frameGeometry(quint64 window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto number = [&](const char* label) {
        static const QString pattern = QStringLiteral("%1:\\s*(-?\\d+)");
        const QRegularExpression re(pattern.arg(QRegularExpression::escape(QLatin1String(label))));
        // A label that is not found gives 0, since an empty capture converts to 0.
        return re.match(info).captured(1).toInt();
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                       number("Height"));
    // left, right, top, bottom
    const QStringList e =
        property({QStringLiteral("-id"), QString::number(window)}, QStringLiteral("_NET_FRAME_EXTENTS"));
    // Without a full set of extents the client's own rectangle is returned.
    if (e.size() != 4)
        return client;
    // The property's order differs from that of adjusted(), hence indexes 0, 2, 1, 3. A client at
    // (101, 120) of 300x200 with extents 1, 1, 20, 5 gives a frame at (100, 100) of 302x225.
    return client.adjusted(-e[0].toInt(), -e[2].toInt(), e[1].toInt(), e[3].toInt());
}

QList<quint64> WmSession::stacking()
{
    QList<quint64> out;
    // The ids are hexadecimal and base 16 accepts the prefix: "0x1e00003" becomes 31457283.
    for (const QString& v : property({QStringLiteral("-root")}, QStringLiteral("_NET_CLIENT_LIST_STACKING")))
        out << v.toULongLong(nullptr, 16);
    return out;
}

quint64 WmSession::activeWindow()
{
    const QStringList v = property({QStringLiteral("-root")}, QStringLiteral("_NET_ACTIVE_WINDOW"));
    // A value of "0x0" gives 0 too, so no window and no property look the same.
    return v.isEmpty() ? 0 : v.first().toULongLong(nullptr, 16);
}

bool WmSession::settle()
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Pushes Qt's requests to the server before the probe, which travels on another connection
        // and could overtake them.
        QGuiApplication::sync();
        if (!windowManagerAnswers())
            return false;
        // Fetches the events that the window manager's work caused, so that the next call delivers
        // them.
        QGuiApplication::sync();
        QCoreApplication::processEvents();
    }
    return true;
}
