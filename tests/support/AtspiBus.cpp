/*
 * Brings up a private session bus and the accessibility launcher on it, then runs Python readers
 * against them. The constructor goes step by step: check the tools, start the daemon, export its
 * address, start the launcher. The first step that fails leaves its reason in `error_` and ends
 * the work. The two process ids are kept for the destructor, since detached processes would
 * otherwise outlive the test.
 */
#include "tests/support/AtspiBus.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <chrono>
#include <thread>

namespace {

const char* const Launcher = "/usr/libexec/at-spi-bus-launcher";
const char* const Python = "/usr/bin/python3";

// dbus-send finds the bus through the inherited DBUS_SESSION_BUS_ADDRESS, so this asks the private
// bus only once that variable is set. A timeout counts as not owned.
bool NameOwned(const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                          QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                                          QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                          QStringLiteral("string:") + name});
    return p.waitForFinished(5000) && p.readAllStandardOutput().contains("boolean true");
}

// Tries 100 times with 100 ms between, about ten seconds plus the time `ready` itself takes. No
// events are processed meanwhile.
template <class F>
bool WaitFor(F ready)
{
    for (int i = 0; i < 100; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

AtspiBus::AtspiBus()
{
    for (const char* tool : {"dbus-daemon", "dbus-send", Launcher, Python})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() && !QFile::exists(QString::fromLatin1(tool))) {
            error_ = QStringLiteral("%1 is not installed (scripts/install-deps.sh lists it)").arg(QLatin1String(tool));
            return;
        }
    if (QProcess::execute(QString::fromLatin1(Python), {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0) {
        error_ = QStringLiteral("python3-pyatspi is not installed (scripts/install-deps.sh lists it)");
        return;
    }
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    const QString address = QStringLiteral("unix:path=") + socket;
    // With --nofork the daemon keeps the process id stored in `bus_`; a forked one would run under
    // another. The socket file's appearance shows that it is listening.
    if (!QProcess::startDetached(QStringLiteral("dbus-daemon"),
                                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                                  QStringLiteral("--address=") + address},
                                 QString(), &bus_)
        || !WaitFor([&] { return QFile::exists(socket); })) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    // Has to come before the launcher starts, which inherits the address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (!QProcess::startDetached(QString::fromLatin1(Launcher), {QStringLiteral("--launch-immediately")}, QString(),
                                 &launcher_)
        || !WaitFor([] { return NameOwned(QStringLiteral("org.a11y.Bus")); }))
        error_ = QStringLiteral("at-spi-bus-launcher did not start");
}

AtspiBus::~AtspiBus()
{
    // An id of 0 means never started, and kill() with 0 would signal the test's own process group.
    for (qint64 pid : {launcher_, bus_})
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
}

QString AtspiBus::RunReader(const QString& script, const QStringList& args, QString* failure, int timeoutMs)
{
    QProcess p;
    p.start(QString::fromLatin1(Python), QStringList{QStringLiteral("-c"), script} + args);
    // qWaitFor keeps the event loop running; a blocking wait would leave the reader's queries to
    // this program unanswered.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        p.kill();
        p.waitForFinished();
        *failure = QStringLiteral("the reader did not finish: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
