// The reference window: its design, the page view filling it, and the move to 20, 20 on
// every activation.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"
#include "tests/viewers/Wait.h"

#include "frame/Align.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "viewers/WebBrowser.h"

#include <QStringEncoder>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

namespace {

QString pageText(QWebEngineView* v)
{
    QString out;
    bool got = false;
    v->page()->toPlainText([&](const QString& s) {
        out = s;
        got = true;
    });
    if (!WaitUntil([&] { return got; }))
        qWarning("no answer from the page");
    return out;
}

} // namespace

class TestUnit3 : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> fixture;
    std::unique_ptr<TextbookHarness> h;

private slots:
    void init()
    {
        fixture = std::make_unique<CourseFixture>();
        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        h->boxes().clear();
    }

    void cleanup()
    {
        h.reset();
        fixture.reset();
    }

    void designedWindow()
    {
        QCOMPARE(Form3->Caption(), QStringLiteral("   Справочный  материал"));
        QCOMPARE(Form3->pos(), QPoint(297, 160));
        QVERIFY(!Form3->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!Form3->isVisible());
        QCOMPARE(Form3->WebBrowser1->parentWidget(), Form3->Client());
        QCOMPARE(GetAlign(Form3->WebBrowser1), TAlign::alClient);
        // Its engine view is made when the window first needs it, and is there inside the
        // first show: the engine's start makes the views wanted up front (the course
        // window's) and no other.
        QVERIFY(WaitUntil([] { return Form1->WebBrowser1->View() != nullptr; }));
        QCoreApplication::processEvents();
        QCOMPARE(Form3->WebBrowser1->View(), nullptr);
        Form3->Show();
        QVERIFY(Form3->WebBrowser1->View() != nullptr);
        QCOMPARE(Form3->WebBrowser1->geometry(), Form3->Client()->rect());
        Form3->resize(700, 500);
        QVERIFY(WaitUntil([] { return Form3->WebBrowser1->geometry() == Form3->Client()->rect(); }));
        QVERIFY(h->errors().isEmpty());
    }

    void everyActivationMovesItTo20And20()
    {
        const QSize size = Form3->size();
        Form3->Show();
        QCOMPARE(Form3->frameGeometry().topLeft(), QPoint(20, 20));
        QCOMPARE(Form3->size(), size);
        // Moved by the user, then back from another window of the program.
        Form3->move(300, 240);
        Form1->Show();
        QCOMPARE(Form3->pos(), QPoint(300, 240));
        Form3->Show();
        QCOMPARE(Form3->frameGeometry().topLeft(), QPoint(20, 20));
        // The same when the user switches back by activating it, not by a Show.
        // Let the platform confirm the Show first; a bare X server without a window manager
        // may never confirm it, and the program's request then lapses.
        (void)WaitUntil([] { return QApplication::activeWindow() == Form3; }, 2500);
        Form3->move(310, 250);
        QApplication::setActiveWindow(nullptr); // a platform that ignored the Show still has Form1 active
        QApplication::setActiveWindow(Form1);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));
        QCOMPARE(Form3->pos(), QPoint(310, 250));
        QApplication::setActiveWindow(Form3);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form3));
        QCOMPARE(Form3->frameGeometry().topLeft(), QPoint(20, 20));
        // Closing hides it; showing it again is the same window, moved again.
        Form3->move(100, 100);
        Form3->close();
        QVERIFY(!Form3->isVisible());
        Form3->Show();
        QCOMPARE(Form3->frameGeometry().topLeft(), QPoint(20, 20));
    }

    void showsTheReferenceFile()
    {
        // The lesson's path as the lesson opening builds it: content root, "\", Path_f.
        QStringEncoder enc("windows-1251");
        fixture->writeFile(QStringLiteral("Spravka\\Tablica.htm"),
                           QByteArray(enc.encode(QStringLiteral("<p>Справочник: таблица кодов, часть 1</p>"))));
        const QString path = fixture->contentRoot() + QStringLiteral("\\spravka\\TABLICA.HTM");
        Form3->WebBrowser1->Navigate(path);
        Form3->Show();
        QCOMPARE(Form3->WebBrowser1->LastPath(), path);
        QVERIFY(WaitUntil([] { return pageText(Form3->WebBrowser1->View()).trimmed() == QStringLiteral("Справочник: таблица кодов, часть 1"); },
                          10000));
        QVERIFY(h->errors().isEmpty());
    }
};

UC_GUI_TEST_MAIN(TestUnit3)

#include "test_unit3.moc"
