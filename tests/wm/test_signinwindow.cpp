// The sign-in window under openbox: a tool window with a close box only and a sizing
// border, centred, with its own entry for the taskbar and Alt+Tab, and still the main
// window: closing it ends the program normally.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"
#include "tests/support/WmSession.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/MaskEdit.h"

#include <QProcess>
#include <QScreen>
#include <memory>

namespace {

quint64 idOf(const QWidget* w)
{
    return static_cast<quint64>(w->winId());
}

QString xprop(quint64 window, const QString& property)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestSignInWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

private slots:
    void init()
    {
        f = std::make_unique<CourseFixture>();
        QVERIFY(f->isValid());
        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        Form2->Show();
        QVERIFY(QTest::qWaitFor([] { return WmSession::activeWindow() == idOf(Form2); }, 5000));
    }
    void cleanup()
    {
        h.reset();
        f.reset();
    }

    // What the window asks for (a utility window, close box only) and what openbox offers.
    void toolWindowWithCloseBoxOnly()
    {
        const quint64 id = idOf(Form2);
        const QString type = xprop(id, QStringLiteral("_NET_WM_WINDOW_TYPE"));
        QVERIFY2(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")), qPrintable(type));
        QString actions;
        QVERIFY(QTest::qWaitFor([&] {
            actions = xprop(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
            return actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
        }, 5000));
        QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
        // What it asks for (Motif hints: functions, decorations): move, resize and close
        // only; a caption with a border and a sizing frame, no minimise or maximise box.
        // openbox keeps minimise and maximise for every resizable window whatever a window
        // asks; window managers that honour the hints drop them.
        const QStringList motif = xprop(id, QStringLiteral("_MOTIF_WM_HINTS")).section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QCOMPARE(motif.size(), 5);
        const uint flags = motif[0].trimmed().toUInt(nullptr, 16);
        const uint functions = motif[1].trimmed().toUInt(nullptr, 16);
        const uint decorations = motif[2].trimmed().toUInt(nullptr, 16);
        QCOMPARE(flags & 0x3, 0x3u);
        QCOMPARE(functions, 0x2u | 0x4u | 0x20u); // resize, move, close
        QCOMPARE(decorations & (0x20u | 0x40u), 0u); // no minimise, no maximise box
        QCOMPARE(decorations & (0x2u | 0x4u | 0x8u), 0x2u | 0x4u | 0x8u); // border, sizing frame, caption
        // Its own entry: no owner, not kept from the taskbar or the window switcher.
        QVERIFY(!xprop(id, QStringLiteral("WM_TRANSIENT_FOR")).contains(QStringLiteral("window id")));
        const QString state = xprop(id, QStringLiteral("_NET_WM_STATE"));
        QVERIFY2(!state.contains(QStringLiteral("SKIP_TASKBAR")) && !state.contains(QStringLiteral("SKIP_PAGER")),
                 qPrintable(state));
        const QString iconName = xprop(id, QStringLiteral("_NET_WM_ICON_NAME"));
        QVERIFY2(iconName.endsWith(QStringLiteral("\"Электронный учебник\"")), qPrintable(iconName));
        const QString name = xprop(id, QStringLiteral("_NET_WM_NAME"));
        QVERIFY2(name.endsWith(QStringLiteral("\"Электронный учебник - Кордалин\"")), qPrintable(name));
    }

    // Centred on the desktop, as before (the designed frame and openbox's differ by a
    // few pixels).
    void centred()
    {
        const QRect frame = WmSession::frameGeometry(idOf(Form2));
        const QRect screen = Form2->screen()->geometry();
        QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 10 && qAbs(frame.center().y() - screen.center().y()) <= 10,
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }

    // Alt+Tab (openbox's window switcher) offers it: with a second window in front, the
    // switch brings it back.
    void inTheWindowSwitcher()
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("другое окно"));
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitFor([&] { return WmSession::activeWindow() == idOf(&other); }, 5000));
        // The window manager's focus order must know the new window before Alt+Tab walks it.
        QVERIFY(WmSession::settle());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+Tab")});
        QVERIFY(QTest::qWaitFor([] { return WmSession::activeWindow() == idOf(Form2); }, 5000));
    }

    // Keys typed faster than the password is checked (real key events, all queued before
    // the window reads the first): the check runs aside, the keys wait and come in their
    // order. Enter, Enter signs in and opens the textbook; three wrong attempts give the
    // two messages and end the program, as one key at a time does.
    void keysTypedDuringTheCheckComeInOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QList<int>>("ends");
        QTest::newRow("right, Enter, Enter")
            << QStringList{"key", "--delay", "1", "p", "a", "s", "s", "7", "7", "Return", "Return"} << true << 0 << QList<int>{};
        QTest::newRow("three wrong")
            << QStringList{"key", "--delay", "1", "x", "Return", "y", "Return", "z", "Return"} << false
            << 2 << QList<int>{0};
    }
    void keysTypedDuringTheCheckComeInOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, opened);
        QFETCH(int, messages);
        QFETCH(QList<int>, ends);
        f->addSpec(1, QStringLiteral("Программирование"));
        f->addGroup(10, QStringLiteral("П-11"), 1);
        f->addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("pass77"));
        f->addDiscipline(5, QStringLiteral("Информатика"));
        f->addSpecDisc(1, 5);
        QVERIFY(Form2->MaskEdit1->hasFocus());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), keys), 0);
        if (opened)
            QVERIFY(QTest::qWaitFor([] { return Form1->isVisible(); }, 10000));
        else
            QVERIFY(QTest::qWaitFor([&] { return h->endCodes == ends; }, 10000));
        QTest::qWait(200); // nothing more comes
        QCOMPARE(Form1->isVisible(), opened);
        QCOMPARE(Form2->isVisible(), false);
        QCOMPARE(h->messages().size(), messages);
        QVERIFY(h->errors().isEmpty());
        QCOMPARE(h->endCodes, ends);
    }

    // The close box (Alt+F4, openbox's close) ends the program with exit code 0.
    void closingEndsTheProgram()
    {
        QVERIFY(Form2->testAttribute(Qt::WA_QuitOnClose));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        QVERIFY(QTest::qWaitFor([&] { return !h->endCodes.isEmpty(); }, 5000));
        QCOMPARE(h->endCodes, QList<int>{0});
    }
};

UC_WM_TEST_MAIN(TestSignInWindow)
#include "test_signinwindow.moc"
