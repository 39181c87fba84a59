// A whole test by keyboard alone under openbox: real key events from xdotool (no click),
// letters under the Russian layout by its own keysyms and digits, moves by the Ctrl keys
// from the page view's focus, hand-in by Tab and Enter; the grade and the journal row
// equal those of the same test taken with the mouse.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestCourse.h"
#include "tests/support/TestLetters.h"
#include "tests/support/TextbookHarness.h"
#include "tests/support/WmSession.h"

#include "frame/Controls.h"
#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/tes1.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QWebEngineView>
#include <memory>

using tes1::Answers;
using tes1::CurrentQuestion;

namespace {

constexpr int Lesson = 305;

// The plan of the test: slot i answered with letter Plan(i) (0: none). Slot 25 gets a
// letter on display that is never recorded (no move after it).
int Plan(int slot)
{
    return slot == 25 ? 1 : slot % 6;
}
// The right letter of question q (the key line): the plan is right on 16 of slots 1..24,
// and would be on slot 25 if its letter counted.
int RightLetter(int q)
{
    return q % 3 ? q % 6 : 1;
}
// The Russian layout's keysyms on the keys printed A..E (ф, и, с, в, у).
const char* const RussianOnLetter[] = {"Cyrillic_ef", "Cyrillic_i", "Cyrillic_es", "Cyrillic_ve", "Cyrillic_u"};

bool run(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args) == 0;
}
bool key(const QString& keys)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}
quint64 idOf(const QWidget* w)
{
    return static_cast<quint64>(w->winId());
}

bool focusInPage()
{
    QWidget* view = tes->WebBrowser1->View();
    QWidget* f = QApplication::focusWidget();
    return view && f && (f == view || view->isAncestorOf(f));
}

} // namespace

class TestTestByKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

    // A new test on the lesson with slot i holding question i, the test window active
    // in the window manager's eyes and no letter checked.
    void startTest()
    {
        for (int k = 1; k <= 5; ++k) {
            LetterButton(k)->setAutoExclusive(false);
            LetterButton(k)->setChecked(false);
            LetterButton(k)->setAutoExclusive(true);
        }
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(
            QStringLiteral("select * from urok.db u,wid.db w where (nn=%1) and(u.wid=w.wid)").arg(Lesson));
        Form1->Query2->Open();
        Form1->DBLookupComboBox3->Pick(0);
        QVERIFY(QTest::qWaitFor([] { return tes->isVisible() && !tes->Panel2->isHidden(); }, 5000));
        QVERIFY(QTest::qWaitFor([] { return WmSession::activeWindow() == idOf(tes); }, 5000));
        QVERIFY(QTest::qWaitFor([] { return tes->WebBrowser1->View() != nullptr; }, 10000));
        // On a loaded machine the window manager's focus may come back to the course
        // window once more after the test window came up, and the return is a new set-up:
        // the questions are fixed once the test window has kept the focus and its strip
        // for a while.
        QElapsedTimer steady;
        steady.start();
        QPointer<QLabel> seen = tes->NumberLabels[1];
        QVERIFY(QTest::qWaitFor([&] {
            const bool same = QApplication::activeWindow() == tes && WmSession::activeWindow() == idOf(tes)
                              && seen == tes->NumberLabels[1];
            if (!same) {
                seen = tes->NumberLabels[1];
                steady.restart();
            }
            return same && steady.elapsed() > 500;
        }, 15000));
        for (int i = 1; i <= 25; ++i)
            Answers[i].Question = i;
        strip = tes->NumberLabels[1];
        h->boxes().clear();
    }
    // The strip of the test begun by startTest(): a new set-up would make a new one.
    QPointer<QLabel> strip;
    QVariantList lastRow()
    {
        const auto rows = f->rows(
            QStringLiteral("select kod_student, data, otmetka, nn_uroka from jurnal order by rowid desc limit 1"));
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    int expectedRight() const
    {
        int right = 0;
        for (int i = 1; i <= 24; ++i)
            right += Plan(i) == RightLetter(i);
        return right;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("ru")}));
        f = std::make_unique<CourseFixture>();
        QVERIFY(f->isValid());
        AddStudentsTopic(*f);
        f->addKind(8, QStringLiteral("Тест"));
        f->addLesson(Lesson, Lesson, 7, 5, 8, QStringLiteral("tests\\t"), 25);
        QByteArray keyFile;
        for (int q = 1; q <= 25; ++q) {
            f->writeFile(QStringLiteral("tests/t/%1.htm").arg(q),
                         QStringLiteral("<html><body><p>Вопрос %1</p></body></html>").arg(q).toUtf8());
            keyFile += char('A' + RightLetter(q) - 1);
            keyFile += "\r\n";
        }
        f->writeFile(QStringLiteral("tests/t/otwet.txt"), keyFile);
        f->writeFile(QStringLiteral("tests/t/field.htm"), "<html><meta charset=utf-8><body><input id=f type=text></body></html>");
        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
        QVERIFY(QTest::qWaitFor([] { return WmSession::activeWindow() == idOf(Form1); }, 5000));
    }

    void cleanupTestCase()
    {
        h.reset();
        f.reset();
        run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")});
    }

    void cleanup()
    {
        if (tes && !tes->Panel2->isHidden()) {
            h->boxes().answers = {true};
            tes->Button2->click();
        }
        if (tes)
            tes->Hide();
        Form1->Show();
    }

    // Inside an editable field of a page the keys are the field's: the letter is typed
    // there, and neither a letter nor a Ctrl move reaches the test.
    void editableFieldKeepsItsKeys()
    {
        startTest();
        QWebEngineView* view = tes->WebBrowser1->View();
        bool loaded = false;
        const auto c = connect(view, &QWebEngineView::loadFinished, this, [&](bool ok) { loaded = ok; });
        tes->WebBrowser1->Navigate(f->contentRoot() + QStringLiteral("\\tests\\t\\field.htm"));
        QVERIFY(QTest::qWaitFor([&] { return loaded; }, 15000));
        disconnect(c);
        view->setFocus(Qt::OtherFocusReason);
        view->page()->runJavaScript(QStringLiteral("document.getElementById('f').focus()"));
        QVERIFY(QTest::qWaitFor([] {
            QWidget* w = QApplication::focusWidget();
            return w && w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
        }, 10000));
        QVERIFY(key(QStringLiteral("Cyrillic_ve")));
        QVERIFY(key(QStringLiteral("2")));
        QVERIFY(key(QStringLiteral("ctrl+Right")));
        QVERIFY(key(QStringLiteral("Cyrillic_a")));
        QString value;
        QVERIFY2(QTest::qWaitFor([&] {
            bool done = false;
            view->page()->runJavaScript(QStringLiteral("document.getElementById('f').value"), [&](const QVariant& v) {
                value = v.toString();
                done = true;
            });
            return QTest::qWaitFor([&] { return done; }, 5000) && value == QStringLiteral("в2а");
        }, 10000), qPrintable(value));
        QCOMPARE(CheckedLetter(), 0);
        QCOMPARE(CurrentQuestion, 1);
        // Out of the field the letters are the test's again (and the engine forgets the
        // field: it would otherwise still report it on the next page of this view).
        view->page()->runJavaScript(QStringLiteral("document.activeElement.blur()"));
        QVERIFY(QTest::qWaitFor([] {
            QWidget* w = QApplication::focusWidget();
            return w && !(w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool());
        }, 10000));
        QVERIFY(key(QStringLiteral("Cyrillic_ve")));
        QVERIFY(QTest::qWaitFor([] { return CheckedLetter() == 4; }, 3000));
    }

    // The whole test by keyboard, then the same by mouse: the same grade and journal row.
    void wholeTestByKeyboardEqualsMouse()
    {
        const int rowsBefore = f->count(QStringLiteral("jurnal"));
        startTest();
        tes->WebBrowser1->View()->setFocus(Qt::OtherFocusReason);
        QVERIFY(QTest::qWaitFor(focusInPage, 3000));
        for (int i = 1; i <= 25; ++i) {
            QCOMPARE(CurrentQuestion, i);
            const int letter = Plan(i);
            if (letter) {
                // Some slots by the letter keys of the Russian layout, the others by digits.
                QVERIFY(key(i % 4 < 2 ? QString::fromLatin1(RussianOnLetter[letter - 1]) : QString::number(letter)));
                QVERIFY2(QTest::qWaitFor([&] { return CheckedLetter() == letter; }, 3000),
                         qPrintable(QStringLiteral("slot %1: letter %2, checked %3").arg(i).arg(letter).arg(CheckedLetter())));
            }
            if (i < 25) {
                QVERIFY(key(i % 3 ? QStringLiteral("ctrl+Right") : QStringLiteral("ctrl+Next")));
                QVERIFY(QTest::qWaitFor([&] { return CurrentQuestion == i + 1; }, 3000));
            }
            QVERIFY(focusInPage());
        }
        // At 25 the next move stays; the choice on display stays unrecorded until a move.
        QCOMPARE(Answers[25].Choice, 0);
        // Enter in the page does not hand in; Tab reaches "Сдать анкету", Enter hands in.
        QVERIFY(key(QStringLiteral("Return")));
        QCoreApplication::processEvents();
        h->boxes().answers = {true};
        for (int tabs = 0; tabs < 60 && QApplication::focusWidget() != tes->Button2; ++tabs) {
            QWidget* was = QApplication::focusWidget();
            QVERIFY(key(QStringLiteral("Tab")));
            (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, 2000);
        }
        QCOMPARE(QApplication::focusWidget(), tes->Button2);
        QVERIFY2(strip && tes->NumberLabels[1] == strip, "one test all along");
        QVERIFY(tes->Button2->hasFocus());
        QVERIFY(!tes->Panel2->isHidden());
        QVERIFY(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm).isEmpty());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([] { return tes->Panel2->isHidden(); }, 3000));
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm),
                 QStringList{QStringLiteral("Вы ответили на все вопросы?")});
        QCOMPARE(Answers[25].Choice, 0);
        QCOMPARE(Answers[0].Question, expectedRight());
        QCOMPARE(expectedRight(), 16);
        const QString byKeys = tes->Label5->text();
        QVERIFY(byKeys.endsWith(QStringLiteral(" 3") + tes1::GradeLocale().decimalPoint() + QStringLiteral("2")));
        const QVariantList rowByKeys = lastRow();
        QVERIFY(!rowByKeys.isEmpty());
        h->boxes().clear();

        // The same by mouse.
        tes->Hide();
        Form1->Show();
        startTest();
        for (int i = 1; i <= 25; ++i) {
            if (i > 1)
                QTest::mouseClick(tes->NumberLabels[i], Qt::LeftButton);
            if (Plan(i))
                QTest::mouseClick(LetterButton(Plan(i)), Qt::LeftButton);
        }
        h->boxes().answers = {true};
        QVERIFY2(strip && tes->NumberLabels[1] == strip, "one test all along");
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QVERIFY(tes->Panel2->isHidden());
        QCOMPARE(tes->Label5->text(), byKeys);
        QCOMPARE(lastRow(), rowByKeys);
        QCOMPARE(rowByKeys.value(2).toInt(), 3);
        QCOMPARE(f->count(QStringLiteral("jurnal")), rowsBefore + 2);
    }
};

UC_WM_TEST_MAIN(TestTestByKeys)
#include "test_testbykeys.moc"
