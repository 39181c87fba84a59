// The layer under the windows: error text, handler guard, activation rule, closing,
// the immediate end and docking of aligned controls.
#include "frame/Align.h"
#include "core/EventWait.h"
#include "frame/Application.h"
#include "frame/Form.h"
#include "core/Guard.h"
#include "frame/MessageBoxes.h"
#include "frame/Startup.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <thread>

namespace {

struct Probe {
    int activations = 0;
    int closes = 0;
};

class ProbeForm : public TForm {
public:
    explicit ProbeForm(Probe* p = nullptr, TCloseAction action = TCloseAction::caHide)
    {
        static Probe fallback;
        Probe* probe = p ? p : &fallback;
        OnActivate = [probe] { ++probe->activations; };
        OnClose = [probe, action](TCloseAction& a) {
            ++probe->closes;
            a = action;
        };
        resize(200, 150);
    }
};

// What a click on another window does: the platform activates it.
void activateLikeUser(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// a shown and active, then b shown and active.
bool ShowOneAfterTheOther(TForm* a, TForm* b)
{
    a->Show();
    if (!QTest::qWaitForWindowActive(a))
        return false;
    b->Show();
    return QTest::qWaitForWindowActive(b);
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app;
    RecordingMessageBoxes* boxes = nullptr;
    QList<int> endCodes;

private slots:
    void init()
    {
        app = std::make_unique<TApplication>();
        app->Title = QStringLiteral("Электронный учебник");
        auto b = std::make_unique<RecordingMessageBoxes>();
        boxes = b.get();
        app->SetMessageBoxes(std::move(b));
        endCodes.clear();
        app->SetEndHandler([this](int code) { endCodes << code; });
    }
    void cleanup() { app.reset(); }

    // The program carries an icon of seven sizes; every window shows it.
    void applicationIcon()
    {
        app.reset();
        QApplication::setWindowIcon(QIcon());
        app = std::make_unique<TApplication>();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QList<int> sizes;
        for (const QSize& s : icon.availableSizes())
            sizes << s.width();
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 72, 128}));
        auto* form = app->CreateForm<ProbeForm>();
        QVERIFY(!form->windowIcon().isNull());
        // Not an empty picture: the middle of the largest one is painted.
        const QImage big = icon.pixmap(128).toImage();
        QVERIFY(qAlpha(big.pixel(64, 64)) > 0);
    }

    void errorTextAddsPeriod_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "no such table: spec" << "no such table: spec.";
        QTest::newRow("cyrillic") << "Ошибка" << "Ошибка.";
        QTest::newRow("period") << "Done." << "Done.";
        QTest::newRow("exclamation") << "Stop!" << "Stop!";
        QTest::newRow("closing paren") << "(Integer)" << "(Integer)";
        QTest::newRow("blank") << "text " << "text ";
        QTest::newRow("slash sorts after period") << "a/" << "a/.";
        QTest::newRow("digit") << "code 5" << "code 5.";
        QTest::newRow("empty") << "" << "";
    }
    void errorTextAddsPeriod()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TApplication::ErrorText(message), shown);
    }

    void guardReportsErrorsAndStopsTheHandler()
    {
        bool after = false;
        Guard([&] {
            throw EDatabaseError(QStringLiteral("no such table: spec"));
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(boxes->boxes.size(), size_t(1));
        QCOMPARE(boxes->boxes[0].kind, RecordingMessageBoxes::Kind::Error);
        QCOMPARE(boxes->boxes[0].caption, QStringLiteral("Электронный учебник"));
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("no such table: spec."));

        // A handler connected with On() runs guarded too; the signal's emitter survives.
        QPushButton button;
        On(&button, &QPushButton::clicked, &button, [] { throw EMCIDeviceError(QStringLiteral("No MCI device open")); });
        button.click();
        QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::Error).last(), QStringLiteral("No MCI device open."));
    }

    void messagesAndConfirmationGoThroughTheInterface()
    {
        app->ShowMessage(QStringLiteral("     Необходимо\nзарегистрироваться!!!"));
        boxes->answers = {true, false};
        QVERIFY(app->Confirm(QStringLiteral("Вы ответили на все вопросы?")));
        QVERIFY(!app->Confirm(QStringLiteral("Вы ответили на все вопросы?")));
        QCOMPARE(boxes->boxes[0].kind, RecordingMessageBoxes::Kind::Message);
        QCOMPARE(boxes->boxes[0].caption, app->Title);
        QCOMPARE(boxes->boxes[1].kind, RecordingMessageBoxes::Kind::Confirm);
    }

    void activationRunsInsideShowAndOnReturnFromAnotherWindow()
    {
        Probe pa, pb;
        auto* a = app->CreateForm<ProbeForm>();
        a->OnActivate = [&] { ++pa.activations; };
        auto* b = app->CreateForm<ProbeForm>();
        b->OnActivate = [&] { ++pb.activations; };

        a->Show();
        QCOMPARE(pa.activations, 1); // inside Show()
        QVERIFY(QTest::qWaitForWindowActive(a));
        QCOMPARE(pa.activations, 1); // the platform's own activation is not a second one
        a->Show();
        QCOMPARE(pa.activations, 1); // already the active window

        b->Show();
        QCOMPARE(pb.activations, 1);
        QVERIFY(QTest::qWaitForWindowActive(b));
        activateLikeUser(a); // the user comes back to a
        QCOMPARE(pa.activations, 2);
        QCOMPARE(TForm::ActiveForm(), a);

        // A box over the window (not a form) and back: no activation.
        QDialog box(a);
        box.show();
        activateLikeUser(&box);
        box.hide();
        activateLikeUser(a);
        QCOMPARE(pa.activations, 2);

        // Another application and back: the platform deactivates and activates a again.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(a, &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(a, &activate);
        QCOMPARE(pa.activations, 2);
    }

    void lateConfirmationOfAnEarlierShowIsNoReturn()
    {
        // One handler shows two windows; the platform confirms both activations later.
        Probe pa, pb;
        auto* a = app->CreateForm<ProbeForm>(&pa);
        auto* b = app->CreateForm<ProbeForm>(&pb);
        a->Show();
        b->Show();
        QVERIFY(QTest::qWaitForWindowActive(b));
        QCOMPARE(pa.activations, 1);
        QCOMPARE(pb.activations, 1);
        QCOMPARE(TForm::ActiveForm(), b);
        activateLikeUser(a); // a real return still counts
        QCOMPARE(pa.activations, 2);
    }

    void handlersWaitWhileADeviceWaits()
    {
        Probe pa, pb;
        auto* a = app->CreateForm<ProbeForm>(&pa);
        auto* b = app->CreateForm<ProbeForm>(&pb);
        QVERIFY(ShowOneAfterTheOther(a, b));
        QCOMPARE(pa.activations, 1);
        int resizes = 0;
        a->OnResize = [&] { ++resizes; };
        {
            EventWait wait;
            a->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(a)); // runs a local event loop, as a device's wait does
            a->resize(300, 200);
            QCOMPARE(pa.activations, 1);
            QCOMPARE(resizes, 0);
        }
        QCOMPARE(pa.activations, 1); // not inside the handler that waited
        QCoreApplication::processEvents();
        QCOMPARE(pa.activations, 2);
        QCOMPARE(resizes, 1);
    }

    // Work run aside: on another thread, while this one answers the window system but
    // runs no timer, and no window's activation; what the work throws comes back here.
    void workRunAsideHoldsTimersAndHandlers()
    {
        Probe pa, pb;
        auto* a = app->CreateForm<ProbeForm>(&pa);
        auto* b = app->CreateForm<ProbeForm>(&pb);
        QVERIFY(ShowOneAfterTheOther(a, b));
        bool fired = false;
        QTimer::singleShot(1, [&] { fired = true; });
        std::thread::id worker;
        app->RunAside([&] {
            worker = std::this_thread::get_id();
            QMetaObject::invokeMethod(a, [a] { a->activateWindow(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
        QVERIFY(worker != std::this_thread::get_id());
        QVERIFY(!fired);
        QCOMPARE(pa.activations, 1);
        QVERIFY(QTest::qWaitFor([&] { return fired && pa.activations == 2; }, 5000));

        QString caught;
        try {
            app->RunAside([] { throw Exception(QStringLiteral("не вышло")); });
        } catch (const Exception& e) {
            caught = e.Message();
        }
        QCOMPARE(caught, QStringLiteral("не вышло"));
    }

    void closingHidesOrKeepsTheWindow()
    {
        Probe pm, pk, ph;
        auto* mainForm = app->CreateForm<ProbeForm>(&pm);
        auto* keep = app->CreateForm<ProbeForm>(&pk, TCloseAction::caNone);
        auto* hide = app->CreateForm<ProbeForm>(&ph);
        keep->Show();
        hide->Show();
        keep->close();
        QVERIFY(keep->isVisible());
        QCOMPARE(pk.closes, 1);
        hide->close();
        QVERIFY(!hide->isVisible());
        QCOMPARE(ph.closes, 1);
        QVERIFY(endCodes.isEmpty()); // a secondary window's close ends nothing
        hide->Show();
        QVERIFY(hide->isVisible()); // the same object again

        mainForm->Show();
        mainForm->close();
        QCOMPARE(endCodes, QList<int>{0}); // the main window's close ends the message loop
    }

    void immediateEndRunsNoCloseHandler()
    {
        Probe p1, p2;
        auto* a = app->CreateForm<ProbeForm>(&p1);
        auto* b = app->CreateForm<ProbeForm>(&p2);
        bool dbClosed = false;
        app->AddShutdownHook([&] { dbClosed = true; });
        a->Show();
        b->Show();
        bool after = false;
        Guard([&] {
            app->Terminate();
            after = true;
        });
        QVERIFY(!after); // never returns into the handler
        QCOMPARE(endCodes, QList<int>{0});
        QVERIFY(dbClosed);
        QVERIFY(!a->isVisible() && !b->isVisible());
        QCOMPARE(p1.closes + p2.closes, 0);
        QVERIFY(boxes->boxes.empty());
        // No handler runs once the program is ending.
        bool ran = false;
        Guard([&] { ran = true; });
        QVERIFY(!ran);
        app->DestroyForms();
        QVERIFY(app->Forms().empty());
    }

    void alignedChildrenDock()
    {
        QWidget parent;
        parent.resize(400, 300);
        auto* top = new QWidget(&parent);
        top->resize(10, 33);
        auto* bottom = new QWidget(&parent);
        bottom->resize(10, 54);
        auto* left = new QWidget(&parent);
        left->resize(129, 10);
        auto* client = new QWidget(&parent);
        auto* fixed = new QWidget(&parent);
        fixed->setGeometry(432, 264, 497, 0);
        SetAlign(top, TAlign::alTop);
        SetAlign(bottom, TAlign::alBottom);
        SetAlign(left, TAlign::alLeft);
        SetAlign(client, TAlign::alClient);
        parent.show();
        QCOMPARE(top->geometry(), QRect(0, 0, 400, 33));
        QCOMPARE(bottom->geometry(), QRect(0, 246, 400, 54));
        QCOMPARE(left->geometry(), QRect(0, 33, 129, 213));
        QCOMPARE(client->geometry(), QRect(129, 33, 271, 213));
        QCOMPARE(fixed->geometry(), QRect(432, 264, 497, 0));
        // A hidden strip takes no room; resizing re-arranges.
        top->hide();
        left->hide();
        QCoreApplication::processEvents();
        QCOMPARE(client->geometry(), QRect(0, 0, 400, 246));
        parent.resize(500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(client->geometry(), QRect(0, 0, 500, 346));
    }
};

int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestFrame tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "test_frame.moc"
