// The test window by keyboard: the Ctrl moves, the letters by their place and the digits,
// the number labels in the Tab order with Space and Enter, Enter on "Сдать анкету".
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestTextbook.h"
#include "tests/support/TestLetters.h"
#include "tests/support/TextbookHarness.h"

#include "frame/Controls.h"
#include "data/Query.h"
#include "forms/TestKeys.h"
#include "forms/Unit1.h"
#include "forms/tes1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using tes1::Answers;
using tes1::CurrentQuestion;

namespace {

const QString Confirmation = QStringLiteral("Вы ответили на все вопросы?");
const QColor Yellow(255, 255, 0), Blue(0, 0, 255), Red(255, 0, 0);

// A key press as the platform delivers it: key, text and the key's native scan code.
void pressNative(QWidget* w, int key, const QString& text, quint32 scanCode,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, scanCode, 0, 0, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

class TestTestKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

    // Where the keys go: the window's focus widget, as the platform sends them.
    QWidget* focus() const { return tes->focusWidget() ? tes->focusWidget() : tes; }
    void ctrl(Qt::Key key) { QTest::keyClick(focus(), key, Qt::ControlModifier); }

private slots:
    void initTestCase()
    {
        QVERIFY(MakeOneTestTextbook(f, h));
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
    }

    // A fresh test for every case, with no letter checked.
    void init()
    {
        for (int k = 1; k <= 5; ++k) {
            LetterButton(k)->setAutoExclusive(false);
            LetterButton(k)->setChecked(false);
            LetterButton(k)->setAutoExclusive(true);
        }
        tes->GradeUnsaved = false;
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w where (nn=305) and(u.wid=w.wid)"));
        Form1->Query2->Open();
        tes->Show();
        QCoreApplication::processEvents();
        QVERIFY(!tes->Panel2->isHidden());
        // The keyboard's window: focus is the application's only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(tes));
        QCOMPARE(CurrentQuestion, 1);
        h->boxes().clear();
    }

    // The next Show() is an activation again.
    void cleanup()
    {
        if (!tes->Panel2->isHidden()) {
            h->boxes().answers = {true};
            tes->Button2->click();
        }
        tes->Hide();
    }

    void letterOf_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("letter");
        // Russian layout: the typed letter says nothing, the place does.
        QTest::newRow("ф on A") << 0x424 << QStringLiteral("ф") << 38u << 1;
        QTest::newRow("и on B") << 0x418 << QStringLiteral("и") << 56u << 2;
        QTest::newRow("с on C") << 0x421 << QStringLiteral("с") << 54u << 3;
        QTest::newRow("в on D, not B") << 0x412 << QStringLiteral("в") << 40u << 4;
        QTest::newRow("у on E") << 0x423 << QStringLiteral("у") << 26u << 5;
        QTest::newRow("а on F") << 0x410 << QStringLiteral("а") << 41u << 0;
        // A Latin layout: the letter typed is the letter printed.
        QTest::newRow("a") << int(Qt::Key_A) << QStringLiteral("a") << 38u << 1;
        QTest::newRow("E capital") << int(Qt::Key_E) << QStringLiteral("E") << 26u << 5;
        QTest::newRow("q on A of AZERTY") << int(Qt::Key_Q) << QStringLiteral("q") << 38u << 0;
        QTest::newRow("a on Q of AZERTY") << int(Qt::Key_A) << QStringLiteral("a") << 24u << 1;
        QTest::newRow("f") << int(Qt::Key_F) << QStringLiteral("f") << 41u << 0;
        QTest::newRow("synthetic c") << int(Qt::Key_C) << QStringLiteral("c") << 0u << 3;
        QTest::newRow("1") << int(Qt::Key_1) << QStringLiteral("1") << 10u << 1;
        QTest::newRow("5") << int(Qt::Key_5) << QStringLiteral("5") << 14u << 5;
        QTest::newRow("6") << int(Qt::Key_6) << QStringLiteral("6") << 15u << 0;
        QTest::newRow("space on no letter") << int(Qt::Key_Space) << QStringLiteral(" ") << 65u << 0;
        QTest::newRow("punctuation on D place") << int(Qt::Key_Semicolon) << QStringLiteral(";") << 40u << 0;
    }
    void letterOf()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(quint32, scanCode);
        QFETCH(int, letter);
        const QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, text);
        QCOMPARE(TTestKeys::LetterOf(e), letter);
    }

    // The Ctrl moves act as a click on the next or previous label, clamped at 1 and 25.
    void ctrlMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("page down") << 7 << int(Qt::Key_PageDown) << 8;
        QTest::newRow("left") << 7 << int(Qt::Key_Left) << 6;
        QTest::newRow("page up") << 2 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("right at 25") << 25 << int(Qt::Key_Right) << 25;
        QTest::newRow("left at 1") << 1 << int(Qt::Key_Left) << 1;
    }
    void ctrlMoves()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        if (from != 1)
            QTest::mouseClick(tes->NumberLabels[from], Qt::LeftButton);
        QTest::mouseClick(LetterButton(2), Qt::LeftButton);
        ctrl(Qt::Key(key));
        QCOMPARE(CurrentQuestion, to);
        QCOMPARE(Answers[from].Choice, 2); // recorded as the click records it
        QCOMPARE(FontColor(tes->NumberLabels[to]), Yellow);
        if (to != from)
            QCOMPARE(FontColor(tes->NumberLabels[from]), Blue);
        // Staying on the slot shows its recorded letter again, as its click does.
        QCOMPARE(CheckedLetter(), to == from ? 2 : 0);
        QVERIFY(h->errors().isEmpty());
    }

    // The letters by place and the digits check that letter; nothing is recorded yet.
    void lettersAndDigits_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("letter");
        QTest::newRow("в on D") << 0x412 << QStringLiteral("в") << 40u << 4;
        QTest::newRow("и on B") << 0x418 << QStringLiteral("и") << 56u << 2;
        QTest::newRow("e") << int(Qt::Key_E) << QStringLiteral("e") << 26u << 5;
        QTest::newRow("3") << int(Qt::Key_3) << QStringLiteral("3") << 12u << 3;
    }
    void lettersAndDigits()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(quint32, scanCode);
        QFETCH(int, letter);
        int clicked = 0;
        const auto c = connect(LetterButton(letter), &QRadioButton::clicked, this, [&] { ++clicked; });
        pressNative(focus(), key, text, scanCode);
        disconnect(c);
        QCOMPARE(CheckedLetter(), letter);
        QCOMPARE(clicked, 1);
        QCOMPARE(Answers[1].Choice, 0);
        // Ctrl or Alt with a letter is not a letter: Ctrl+A, Ctrl+C stay the page's.
        pressNative(focus(), Qt::Key_A, QStringLiteral("a"), 38, Qt::ControlModifier);
        pressNative(focus(), Qt::Key_A, QStringLiteral("a"), 38, Qt::AltModifier);
        QCOMPARE(CheckedLetter(), letter);
    }

    // While a grade is unsaved the letters and the Ctrl moves do nothing.
    void heldWhileGradeUnsaved()
    {
        tes->GradeUnsaved = true;
        pressNative(focus(), Qt::Key_B, QStringLiteral("b"), 56);
        QTest::keyClick(focus(), Qt::Key_2);
        ctrl(Qt::Key_Right);
        QCOMPARE(CheckedLetter(), 0);
        QCOMPARE(CurrentQuestion, 1);
        tes->GradeUnsaved = false;
        QTest::keyClick(focus(), Qt::Key_2);
        QCOMPARE(CheckedLetter(), 2);
    }

    // The labels come in order by Tab, with focus by Tab only; Space and Enter click them.
    void labelsByTab()
    {
        for (int i = 1; i <= 25; ++i)
            QCOMPARE(tes->NumberLabels[i]->focusPolicy(), Qt::TabFocus);
        // A click gives no focus (the look of a click stays as it was).
        QTest::mouseClick(tes->NumberLabels[2], Qt::LeftButton);
        QVERIFY(!tes->NumberLabels[2]->hasFocus());
        tes->NumberLabels[1]->setFocus(Qt::TabFocusReason);
        QCOMPARE(tes->focusWidget(), tes->NumberLabels[1]);
        for (int i = 2; i <= 25; ++i) {
            QTest::keyClick(tes->focusWidget(), Qt::Key_Tab);
            QCOMPARE(tes->focusWidget(), tes->NumberLabels[i]);
        }
        QTest::keyClick(tes->NumberLabels[25], Qt::Key_Space);
        QCOMPARE(CurrentQuestion, 25);
        QCOMPARE(FontColor(tes->NumberLabels[2]), Red);
        tes->NumberLabels[4]->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(tes->NumberLabels[4], Qt::Key_Return);
        QCOMPARE(CurrentQuestion, 4);
        QCOMPARE(FontColor(tes->NumberLabels[4]), Yellow);
        QVERIFY(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm).isEmpty());
    }

    // Enter on "Сдать анкету" hands in through the confirmation; Enter elsewhere does not.
    void enterHandsInOnlyOnTheButton()
    {
        for (QWidget* w : {static_cast<QWidget*>(LetterButton(1)), static_cast<QWidget*>(tes->NumberLabels[3])}) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        }
        QVERIFY(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm).isEmpty());
        QVERIFY(tes->Button2->focusPolicy() & Qt::TabFocus);
        tes->Button2->setFocus(Qt::TabFocusReason);
        h->boxes().answers = {false};
        QTest::keyClick(tes->Button2, Qt::Key_Return);
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm), QStringList{Confirmation});
        QVERIFY(!tes->Panel2->isHidden());
        h->boxes().answers = {true};
        QTest::keyClick(tes->Button2, Qt::Key_Space);
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm).size(), 2);
        QVERIFY(tes->Panel2->isHidden());
    }

    // After hand-in the keys do nothing (no test in progress).
    void nothingAfterHandIn()
    {
        h->boxes().answers = {true};
        tes->Button2->click();
        QVERIFY(tes->Panel2->isHidden());
        ctrl(Qt::Key_Right);
        QTest::keyClick(focus(), Qt::Key_1);
        QCOMPARE(CheckedLetter(), 0);
        QVERIFY(h->errors().isEmpty());
    }
};

UC_GUI_TEST_MAIN(TestTestKeys)
#include "test_testkeys.moc"
