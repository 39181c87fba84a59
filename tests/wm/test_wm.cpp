// What only a window manager decides, under openbox on a display of the suite's own: the
// test window's maximised state, the boxes above the video window with the keyboard, the
// test window in front after a set-up error, the reference window's frame at 20, 20.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestCourse.h"
#include "tests/support/TextbookHarness.h"
#include "tests/support/WmSession.h"

#include "core/Errors.h"
#include "core/Guard.h"
#include "frame/Controls.h"
#include "frame/MessageBoxes.h"
#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "forms/tes1.h"
#include "widgets/DBLookupComboBox.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace {

enum Lesson {
    Test = 305,      // 25 pages and a key
    NoKey = 306,     // pages, no "otwet.txt"
    NoPool = 307,    // kol_wo empty
    Reference = 308, // a reference page
};

const QString Maximised[] = {QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"),
                             QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")};

quint64 idOf(const QWidget* w)
{
    return static_cast<quint64>(w->winId());
}

bool maximised(const QWidget* w)
{
    const QStringList state = WmSession::netWmState(idOf(w));
    return state.contains(Maximised[0]) && state.contains(Maximised[1]);
}

bool inFront(const QWidget* w)
{
    const QList<quint64> stack = WmSession::stacking();
    return !stack.isEmpty() && stack.last() == idOf(w) && WmSession::activeWindow() == idOf(w);
}

void xdotool(const QStringList& args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// A window switch made by the user (what a click on the window or its taskbar button does).
void userActivates(QWidget* w)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(idOf(w))});
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 5000));
    QVERIFY(WmSession::settle());
}

// What the window manager showed of one real box before the test closed it.
struct SeenBox {
    bool shown = false;
    bool onTopWithKeyboard = false;
    QList<quint64> stacking;
    quint64 active = 0;
    quint64 box = 0;
    QStringList state;
};

// Watches for the next real box (inside the box's own loop), waits up to a few seconds
// for it to stand on top with the keyboard, records what it saw and closes the box; so
// the test goes on whatever the window manager does.
void closeNextBox(SeenBox& seen)
{
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    since->start();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [&seen, timer, since] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool late = since->elapsed() > 4000;
        if (!box || !box->isVisible()) {
            if (since->elapsed() > 10000) {
                timer->deleteLater();
                delete since;
            }
            return;
        }
        seen.shown = true;
        seen.box = idOf(box);
        seen.stacking = WmSession::stacking();
        seen.active = WmSession::activeWindow();
        seen.state = WmSession::netWmState(seen.box);
        seen.onTopWithKeyboard = !seen.stacking.isEmpty() && seen.stacking.last() == seen.box && seen.active == seen.box;
        if (!seen.onTopWithKeyboard && !late)
            return;
        timer->stop();
        timer->deleteLater();
        delete since;
        box->done(0);
    });
    timer->start();
}

QString describe(const SeenBox& s, const QWidget* window)
{
    QStringList stack;
    for (quint64 w : s.stacking)
        stack << QString::number(w, 16);
    return QStringLiteral("box %1 (%5), window %2, stacking %3, active %4")
        .arg(QString::number(s.box, 16), QString::number(idOf(window), 16), stack.join(QLatin1Char(' ')),
             QString::number(s.active, 16), s.state.join(QLatin1Char(' ')));
}

} // namespace

class TestWm : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

    // Opens lesson `nn` as a pick in the course window's lesson list does.
    void open(int nn)
    {
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
        Form1->Query2->SQL->Add(QStringLiteral("where (nn=%1)").arg(nn));
        Form1->Query2->SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
        Form1->Query2->Open();
        QCOMPARE(Form1->Query2->RecordCount(), 1);
        Form1->DBLookupComboBox3->Pick(0);
    }
    // The real boxes instead of the recording ones.
    void useRealBoxes() { h->app().SetMessageBoxes(std::make_unique<QtMessageBoxes>()); }

private slots:
    void init()
    {
        f = std::make_unique<CourseFixture>();
        QVERIFY(f->isValid());
        AddStudentsTopic(*f);
        f->addKind(3, QStringLiteral("Справка"));
        f->addKind(8, QStringLiteral("Тест"));
        f->addLesson(Test, Test, 7, 5, 8, QStringLiteral("tests\\t"), 25);
        f->addLesson(NoKey, NoKey, 7, 5, 8, QStringLiteral("tests\\nokey"), 3);
        f->addLesson(NoPool, NoPool, 7, 5, 8, QStringLiteral("tests\\t"), QVariant());
        f->addLesson(Reference, Reference, 7, 5, 3, QStringLiteral("ref\\1.htm"));
        QByteArray key;
        for (int q = 1; q <= 25; ++q) {
            f->writeFile(QStringLiteral("tests/t/%1.htm").arg(q), "<html><body>?</body></html>");
            key += "A\r\n";
        }
        f->writeFile(QStringLiteral("tests/t/otwet.txt"), key);
        for (int q = 1; q <= 3; ++q)
            f->writeFile(QStringLiteral("tests/nokey/%1.htm").arg(q), "<html><body>?</body></html>");
        f->writeFile(QStringLiteral("ref/1.htm"), "<html><body>Справка</body></html>");

        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
        QVERIFY(QTest::qWaitFor([] { return WmSession::activeWindow() == idOf(Form1); }, 5000));
        QVERIFY(WmSession::settle());
    }

    void cleanup()
    {
        h.reset();
        f.reset();
    }

    // Every showing of the test window maximises it, the first and the later ones, also
    // after the student restored it by hand.
    void testWindowShownMaximised()
    {
        open(Test);
        QVERIFY2(QTest::qWaitFor([] { return maximised(tes); }, 3000),
                 qPrintable(WmSession::netWmState(idOf(tes)).join(QLatin1Char(' '))));

        // The student restores it: a double click on the title bar.
        const QRect frame = WmSession::frameGeometry(idOf(tes));
        xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.top() + 8),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        QVERIFY(QTest::qWaitFor([] { return !maximised(tes); }, 3000));

        // Handed in, closed, and shown again by the lesson.
        h->boxes().answers = {true};
        tes->close();
        tes->close();
        QVERIFY(QTest::qWaitFor([] { return !tes->isVisible(); }, 3000));
        userActivates(Form1);
        open(Test);
        QVERIFY2(QTest::qWaitFor([] { return maximised(tes); }, 3000),
                 qPrintable(WmSession::netWmState(idOf(tes)).join(QLatin1Char(' '))));
    }

    // Each kind of box, raised while the video window stands on top of the active course
    // window, comes above every window and takes the keyboard. The video window itself
    // comes up with a box: with nothing open, its activation fails.
    void boxesAboveTheVideoWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << int(RecordingMessageBoxes::Kind::Message);
        QTest::newRow("error") << int(RecordingMessageBoxes::Kind::Error);
        QTest::newRow("confirmation") << int(RecordingMessageBoxes::Kind::Confirm);
        QTest::newRow("fatal") << int(RecordingMessageBoxes::Kind::Fatal);
    }
    void boxesAboveTheVideoWindow()
    {
        QFETCH(int, kind);
        useRealBoxes();

        SeenBox first;
        closeNextBox(first);
        Guard([] { Form5->Show(); }); // a button of the player's bar, nothing open
        QVERIFY(first.shown);
        QVERIFY2(first.onTopWithKeyboard, qPrintable(describe(first, Form5)));
        QVERIFY(Form5->isVisible());

        userActivates(Form1);
        QVERIFY(QTest::qWaitFor([] { return WmSession::stacking().endsWith(idOf(Form5)); }, 3000));
        SeenBox seen;
        closeNextBox(seen);
        switch (RecordingMessageBoxes::Kind(kind)) {
        case RecordingMessageBoxes::Kind::Message:
            Application->ShowMessage(QStringLiteral("Сообщение"));
            break;
        case RecordingMessageBoxes::Kind::Error:
            Guard([] { throw Exception(QStringLiteral("Ошибка")); });
            break;
        case RecordingMessageBoxes::Kind::Confirm:
            Application->Confirm(QStringLiteral("Вы ответили на все вопросы?"));
            break;
        case RecordingMessageBoxes::Kind::Fatal:
            Application->ShowFatal(QStringLiteral("Ошибка"));
            break;
        }
        QVERIFY(seen.shown);
        QVERIFY2(seen.onTopWithKeyboard, qPrintable(describe(seen, Form5)));
    }

    // A set-up error on the test window's first showing: once its box is closed, the test
    // window is the front window with the keyboard, as on a later activation.
    void setUpErrorLeavesTheTestWindowInFront_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::newRow("no answer key") << int(NoKey);
        QTest::newRow("no pool size") << int(NoPool);
    }
    void setUpErrorLeavesTheTestWindowInFront()
    {
        QFETCH(int, lesson);
        useRealBoxes();
        SeenBox seen;
        closeNextBox(seen);
        open(lesson);
        QVERIFY(seen.shown);
        QVERIFY(tes->Panel2->isHidden());
        QVERIFY2(QTest::qWaitFor([] { return inFront(tes); }, 3000), qPrintable(describe(seen, tes)));
        // Nothing still under way takes the front from it.
        QVERIFY(WmSession::settle());
        QVERIFY2(inFront(tes), qPrintable(describe(seen, tes)));
    }

    // The reference window's frame stands at 20, 20 on every activation, the first included.
    void referenceFrameAt20()
    {
        const auto frameAt20 = [] { return WmSession::frameGeometry(idOf(Form3)).topLeft() == QPoint(20, 20); };
        open(Reference);
        const auto where = [] {
            const QPoint p = WmSession::frameGeometry(idOf(Form3)).topLeft();
            return QStringLiteral("frame at %1,%2").arg(p.x()).arg(p.y());
        };
        QVERIFY2(QTest::qWaitFor(frameAt20, 3000), qPrintable(where()));
        // Nothing still under way moves it.
        QVERIFY(WmSession::settle());
        QVERIFY2(frameAt20(), qPrintable(where()));

        // Moved by the student, left for the course window and come back to.
        xdotool({QStringLiteral("windowmove"), QString::number(idOf(Form3)), QStringLiteral("300"), QStringLiteral("200")});
        QVERIFY(QTest::qWaitFor([&] { return !frameAt20(); }, 3000));
        userActivates(Form1);
        userActivates(Form3);
        QVERIFY2(QTest::qWaitFor(frameAt20, 3000), qPrintable(where()));
    }
};

UC_WM_TEST_MAIN(TestWm)
#include "test_wm.moc"
