#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// A private X display with a real window manager: Xvfb (1280x1024) on a display number of
// its own and openbox on it, started before the QApplication exists and stopped by their
// own process ids when the session goes. What only the window manager decides is read
// back with xprop and xwininfo, as a person's tools would see it.
class WmSession {
public:
    WmSession();
    ~WmSession();
    WmSession(const WmSession&) = delete;
    WmSession& operator=(const WmSession&) = delete;

    bool isValid() const { return error_.isEmpty(); }
    // Why no session could be started.
    QString error() const { return error_; }
    QString display() const { return display_; }

    // The window manager's view of a client window (a top-level widget's winId()).
    static QStringList netWmState(quint64 window);
    // The frame's outer rectangle: the client's place less the frame extents.
    static QRect frameGeometry(quint64 window);
    // _NET_CLIENT_LIST_STACKING, bottom to top.
    static QList<quint64> stacking();
    // _NET_ACTIVE_WINDOW (0 when none).
    static quint64 activeWindow();
    // Returns once the program and the window manager have both handled all that is under
    // way: the program's events are drained and its requests flushed, then the window
    // manager answers a request sent after them, twice over, so that what each side did in
    // answer to the other is done too. False when the window manager did not answer.
    static bool settle();

private:
    void start();
    void stop();

    QString error_;
    QString display_;
    pid_t xvfb_ = 0;
    pid_t wm_ = 0;
};

// main() for suites that need the window manager: the session first, then the program's
// process settings, QApplication and the tests. Where no display server can run, the
// suite is skipped (exit code 77, a skip for CTest) with the reason, but under CI that is
// a failure.
#define UC_WM_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                       \
    {                                                                                     \
        WmSession session;                                                                \
        if (!session.isValid()) {                                                         \
            if (qEnvironmentVariableIsSet("CI")) {                                        \
                fprintf(stderr, "FAIL: no window manager session: %s\n",                  \
                        qPrintable(session.error()));                                     \
                return 1;                                                                 \
            }                                                                             \
            printf("SKIP: no window manager session: %s\n", qPrintable(session.error())); \
            return 77;                                                                    \
        }                                                                                 \
        PrepareProcess();                                                                 \
        QApplication app(argc, argv);                                                     \
        QApplication::setQuitOnLastWindowClosed(false);                                   \
        TestClass tc;                                                                     \
        return QTest::qExec(&tc, argc, argv);                                             \
    }
