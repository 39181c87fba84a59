// Larger text: Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom the page view of the course, the
// reference and the test window; the factor stays with the view across its pages.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestTextbook.h"
#include "tests/support/TextbookHarness.h"

#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/tes1.h"
#include "frame/Controls.h"
#include "viewers/PageZoom.h"
#include "viewers/WebBrowser.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWebEngineView>
#include <memory>

namespace {

// document.body.scrollHeight of the page on display, -1 when it does not answer.
int scrollHeight(QWebEngineView* view)
{
    // runJavaScript answers later through a callback, so the function spins the event loop until
    // done is set, for at most 10 s.
    int height = -1;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("document.body.scrollHeight"), [&](const QVariant& v) {
        // An invalid result becomes -1 as well; toInt() alone would turn it into 0, which reads
        // like a real height.
        height = v.isValid() ? v.toInt() : -1;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return -1;
    return height;
}

// Loads path and returns true only once a load has succeeded; a failed load leaves loaded false,
// so it ends in the same 15 s timeout as no answer.
bool showPage(TWebBrowser* b, const QString& path)
{
    b->EnsureView();
    QWebEngineView* view = b->View();
    if (!view)
        return false;
    bool loaded = false;
    // Connected before Navigate so that the signal cannot be missed.
    const auto c = QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    b->Navigate(path);
    const bool ok = QTest::qWaitFor([&] { return loaded; }, 15000);
    // The view outlives this call and the lambda holds a reference to the local loaded, so the
    // connection has to go before returning.
    QObject::disconnect(c);
    return ok;
}

} // namespace

// The slots share one signed-in textbook, set up once in initTestCase; steps and keys check the
// static arithmetic of TPageZoom, zoomInEachWindow the real views.
class TestPageZoom : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    // Declared after f, so it is destroyed before it.
    std::unique_ptr<TextbookHarness> h;

private slots:
    void initTestCase()
    {
        // Forty sentences in one paragraph must wrap. Zooming in leaves fewer CSS pixels of width,
        // so the text takes more lines and scrollHeight grows.
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "Длинный текст урока, который переносится по ширине страницы. ";
        QVERIFY(MakeOneTestTextbook(f, h, [&](int) { return "<html><meta charset=utf-8><body><p>" + text + "</p></body></html>"; }));
        // Written only now because MakeOneTestTextbook fills f. Page 2 holds twice the text, so
        // its height is not comparable with that of page 1.
        f->writeFile(QStringLiteral("pages/1.htm"), "<html><meta charset=utf-8><body><p>" + text + "</p></body></html>");
        f->writeFile(QStringLiteral("pages/2.htm"), "<html><meta charset=utf-8><body><p>" + text + text + "</p></body></html>");
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
    }

    void steps_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qreal>("to");
        QTest::newRow("in") << 1.0 << 1 << 1.1;
        QTest::newRow("out") << 1.0 << -1 << 0.9;
        QTest::newRow("back") << 2.5 << 0 << 1.0;
        // 3.0 and 0.5 are the ends of the range: a further step returns the same factor.
        QTest::newRow("in at the top") << 3.0 << 1 << 3.0;
        QTest::newRow("out at the bottom") << 0.5 << -1 << 0.5;
    }
    void steps()
    {
        QFETCH(qreal, from);
        QFETCH(int, direction);
        QFETCH(qreal, to);
        QCOMPARE(TPageZoom::Step(from, direction), to);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("direction");
        QTest::newRow("Ctrl+Plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+keypad +") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << -1;
        QTest::newRow("Ctrl+keypad -") << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << -1;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier) << 0;
        // Direction 2 means the key is not a zoom key, as distinct from 0, which resets.
        QTest::newRow("plain +") << int(Qt::Key_Plus) << int(Qt::NoModifier) << 2;
        QTest::newRow("Alt+Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier | Qt::AltModifier) << 2;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, direction);
        const QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
        QCOMPARE(TPageZoom::Direction(e), direction);
    }

    // After Ctrl+Plus the page is longer, another page keeps the factor, Ctrl+0 brings
    // the height back.
    void zoomInEachWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("course") << 1;
        QTest::newRow("reference") << 3;
        QTest::newRow("test") << 8;
    }
    void zoomInEachWindow()
    {
        QFETCH(int, window);
        TWebBrowser* b = nullptr;
        if (window == 1) {
            Form1->Show();
            b = Form1->WebBrowser1;
        } else if (window == 3) {
            Form3->Show();
            b = Form3->WebBrowser1;
        } else {
            // The query is cleared, refilled and opened before tes is shown, so the window comes
            // up with the row nn=305 in place.
            Form1->Query2->SQL->Clear();
            Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w where (nn=305) and(u.wid=w.wid)"));
            Form1->Query2->Open();
            tes->Show();
            b = tes->WebBrowser1;
        }
        QCoreApplication::processEvents();
        const QString root = f->contentRoot();
        QVERIFY(showPage(b, root + QStringLiteral("\\pages\\1.htm")));
        QWebEngineView* view = b->View();
        const int before = scrollHeight(view);
        QVERIFY(before > 0);
        // Keys go to whatever holds the focus in the window, or to the window itself when nothing
        // does.
        QWidget* target = b->window()->focusWidget() ? b->window()->focusWidget() : b->window();
        QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
        // Two steps from 1.0: the first gives 1.1, the second 1.25.
        QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
        // The new layout arrives asynchronously, so the height is polled; a -1 from scrollHeight
        // can never exceed before.
        QVERIFY(QTest::qWaitFor([&] { return scrollHeight(view) > before; }, 10000));
        QCOMPARE(view->zoomFactor(), 1.25);

        QVERIFY(showPage(b, root + QStringLiteral("\\pages\\2.htm")));
        QCOMPARE(view->zoomFactor(), 1.25);
        // Back to page 1, since before was measured on it; a height still above it shows that the
        // zoom really applies after navigation, not just that zoomFactor() reports it.
        QVERIFY(showPage(b, root + QStringLiteral("\\pages\\1.htm")));
        QVERIFY(QTest::qWaitFor([&] { return scrollHeight(view) > before; }, 10000));

        QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return scrollHeight(view) == before; }, 10000));
        QCOMPARE(view->zoomFactor(), 1.0);
        if (window == 8 && !tes->Panel2->isHidden()) {
            // The answer is queued first because click() runs the handler, with any box it opens,
            // before returning.
            h->boxes().answers = {true};
            tes->Button2->click();
        }
        QVERIFY(h->errors().isEmpty());
    }
};

UC_GUI_TEST_MAIN(TestPageZoom)
#include "test_pagezoom.moc"
