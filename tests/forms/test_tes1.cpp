// The test window: set-up, moving between questions, submission, grading and the grade's
// journal row, through the real widgets of the whole window set.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestCourse.h"
#include "tests/support/FifoRelease.h"
#include "tests/support/TestLetters.h"
#include "tests/support/TextbookHarness.h"

#include "frame/Align.h"
#include "frame/Controls.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/tes1.h"
#include "viewers/WebBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using tes1::Answers;

namespace {

const QString Confirmation = QStringLiteral("Вы ответили на все вопросы?");
// The grade's caption begins with the Latin capital O.
const QString GradePrefix = QStringLiteral("O") + QStringLiteral("ценка ");
const QColor Black(0, 0, 0), Yellow(255, 255, 0), Blue(0, 0, 255), Red(255, 0, 0);

QByteArray Page(int question)
{
    return QStringLiteral("<html><body><p>Вопрос %1</p></body></html>").arg(question).toUtf8();
}

// The lessons of the fixture course, by nn.
enum Lesson {
    AllA = 305,    // 25 questions, every key line "A"
    Letters = 306, // key lines "AB", "ab", "xCx", "", mixed line ends; 5 pages
    NoKey = 307,   // pages, no key
    NoPool = 308,  // kol_wo empty
    NoPath = 309,  // path_f empty
    PoolZero = 310,
    PoolOne = 311,
    Demo = 400,    // the demo course's test folder, 30 questions
    // Answer keys that are not what grading can use, and ones read only in part.
    HugeLine = 320,     // pool 5, the first line longer than 1 MiB
    NulByte = 321,      // pool 3, a NUL byte on line 2
    HugePoolLong = 322, // kol_wo 2147483647, 1.6 MB of key lines
    JunkAfter = 323,    // pool 3, then 2 MiB of binary junk
    HugePoolShort = 324, // kol_wo 2147483647, a short key
    FifoKey = 325,       // pool 3, the key a FIFO
    ZeroKey = 326,       // pool 3, the key a symbolic link to /dev/zero
};

} // namespace

class TestTes1 : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;
    std::unique_ptr<FifoRelease> fifoKey;


    // Makes lesson `nn` the current row of the course window's lesson query.
    void makeCurrent(int nn)
    {
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
        Form1->Query2->SQL->Add(QStringLiteral("where (nn=%1)").arg(nn));
        Form1->Query2->SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
        Form1->Query2->Open();
        QCOMPARE(Form1->Query2->RecordCount(), 1);
    }

    // Shows the test window on lesson `nn`, as the course window does.
    void start(int nn)
    {
        makeCurrent(nn);
        tes->Show();
        QCoreApplication::processEvents();
    }

    void clickLabel(int slot) { QTest::mouseClick(tes->NumberLabels[slot], Qt::LeftButton); }
    void clickLetter(int k)
    {
        QTest::mouseClick(LetterButton(k), Qt::LeftButton);
        QVERIFY(LetterButton(k)->isChecked());
    }
    // Gives every slot its own question 1..25, then answers slot i with letters[i-1]
    // (0: none) through the strip and the letters, and moves on so that slot 25 counts.
    void answerAll(const QList<int>& letters)
    {
        for (int i = 1; i <= 25; ++i) {
            clickLabel(i);
            if (letters.value(i - 1) != 0)
                clickLetter(letters.value(i - 1));
        }
        clickLabel(1);
    }
    void setQuestions(const QList<int>& questions)
    {
        for (int i = 1; i <= 25; ++i)
            Answers[i].Question = questions.value(i - 1, 1);
    }
    int journalRows() { return f->count(QStringLiteral("jurnal")); }
    QVariantList lastJournalRow()
    {
        const auto rows = f->rows(
            QStringLiteral("select kod_student, data, otmetka, nn_uroka from jurnal order by rowid desc limit 1"));
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    // Hands the test in with Yes when one is in progress, so the strips are hidden.
    void finishRunningTest()
    {
        if (tes->Panel2->isHidden())
            return;
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
        f = std::make_unique<CourseFixture>();
        QVERIFY(f->isValid());
        AddStudentsTopic(*f);
        f->addKind(8, QStringLiteral("Тест"));
        const auto lesson = [&](int nn, const QVariant& path, const QVariant& kolWo) {
            f->addLesson(nn, nn, 7, 5, 8, path, kolWo);
        };
        lesson(AllA, QStringLiteral("tests\\alla"), 25);
        lesson(Letters, QStringLiteral("tests\\letters"), 5);
        lesson(NoKey, QStringLiteral("tests\\nokey"), 3);
        lesson(NoPool, QStringLiteral("tests\\alla"), QVariant());
        lesson(NoPath, QVariant(), 25);
        lesson(PoolZero, QStringLiteral("tests\\one"), 0);
        lesson(PoolOne, QStringLiteral("tests\\one"), 1);
        lesson(Demo, QStringLiteral("test"), 30);
        lesson(HugeLine, QStringLiteral("keys\\hugeline"), 5);
        lesson(NulByte, QStringLiteral("keys\\nul"), 3);
        lesson(HugePoolLong, QStringLiteral("keys\\hugepoollong"), 2147483647);
        lesson(JunkAfter, QStringLiteral("keys\\junkafter"), 3);
        lesson(HugePoolShort, QStringLiteral("keys\\hugepoolshort"), 2147483647);
        f->writeFile(QStringLiteral("keys/hugeline/otwet.txt"), QByteArray(1024 * 1024 + 1, 'A') + "\r\nB\r\n");
        f->writeFile(QStringLiteral("keys/nul/otwet.txt"), QByteArray("A\r\nB\0C\r\nD\r\n", 11));
        QByteArray many;
        for (int i = 0; i < 400000; ++i)
            many += "AB\r\n";
        f->writeFile(QStringLiteral("keys/hugepoollong/otwet.txt"), many);
        QByteArray junk(2 * 1024 * 1024, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char(i * 131 % 251);
        f->writeFile(QStringLiteral("keys/junkafter/otwet.txt"), "A\r\nB\nC\r" + junk);
        f->writeFile(QStringLiteral("keys/hugepoolshort/otwet.txt"), "A\r\nB\r\nC\r\n");
        lesson(FifoKey, QStringLiteral("keys\\fifo"), 3);
        lesson(ZeroKey, QStringLiteral("keys\\zero"), 3);
        QVERIFY(QDir(f->root()).mkpath(QStringLiteral("keys/fifo")));
        QVERIFY(QDir(f->root()).mkpath(QStringLiteral("keys/zero")));
        // A set-up that blocks on the FIFO is let go after 5 s and then misses its bound.
        fifoKey = std::make_unique<FifoRelease>(QDir(f->root()).filePath(QStringLiteral("keys/fifo/otwet.txt")), 5000);
        QVERIFY(fifoKey->made());
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QDir(f->root()).filePath(QStringLiteral("keys/zero/otwet.txt"))));

        QByteArray allA;
        for (int q = 1; q <= 25; ++q) {
            f->writeFile(QStringLiteral("tests/alla/%1.htm").arg(q), Page(q));
            allA += "A\r\n";
        }
        f->writeFile(QStringLiteral("tests/alla/otwet.txt"), allA);
        for (int q = 1; q <= 5; ++q)
            f->writeFile(QStringLiteral("tests/letters/%1.htm").arg(q), Page(q));
        f->writeFile(QStringLiteral("tests/letters/otwet.txt"), "AB\r\nab\rxCx\n\r\n");
        for (int q = 1; q <= 3; ++q)
            f->writeFile(QStringLiteral("tests/nokey/%1.htm").arg(q), Page(q));
        f->writeFile(QStringLiteral("tests/one/1.htm"), Page(1));
        f->writeFile(QStringLiteral("tests/one/otwet.txt"), "C\r\n");

        // The demo course's own test folder.
        const QDir demo(QStringLiteral(UC_SOURCE_DIR "/demo/test"));
        const QStringList files = demo.entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("otwet.txt")));
        for (const QString& name : files) {
            QFile in(demo.filePath(name));
            QVERIFY(in.open(QIODevice::ReadOnly));
            f->writeFile(QStringLiteral("test/") + name, in.readAll());
        }

        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
        // The course window's own activation has come through before any test begins.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::qWait(50);
        QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));
    }

    void cleanupTestCase()
    {
        h.reset();
        fifoKey.reset();
        f.reset();
        tes1::ResetGradeLocale();
        ResetDateTextLocale();
    }

    void init()
    {
        h->boxes().clear();
        h->boxes().answers.clear();
        h->boxes().DefaultAnswer = false;
        tes1::SetGradeLocale(QLocale(QLocale::Russian, QLocale::Russia));
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The letters outlive a test; each case starts with none checked.
        for (int k = 1; k <= 5; ++k) {
            LetterButton(k)->setAutoExclusive(false);
            LetterButton(k)->setChecked(false);
            LetterButton(k)->setAutoExclusive(true);
        }
    }

    void cleanup()
    {
        // Every test starts from a test window that is not the active one, so that the
        // next Show() is an activation.
        finishRunningTest();
        tes->Hide();
    }

    // Runs first: the window as created, and a first activation without an answer key.
    void createdHiddenAndMissingKey()
    {
        QVERIFY(!tes->isVisible());
        QVERIFY(tes->Panel1->isHidden());
        QVERIFY(tes->Panel2->isHidden());
        QCOMPARE(tes->Label5->text(), QString());
        QCOMPARE(tes->WebBrowser1->geometry(), QRect(432, 264, 497, 0));
        QCOMPARE(GetAlign(tes->WebBrowser1), TAlign::alNone);
        QCOMPARE(tes->Memo1->toPlainText(), QStringLiteral("Memo1"));
        for (int k = 1; k <= 5; ++k)
            QVERIFY(!LetterButton(k)->isChecked());

        start(NoKey);
        QVERIFY(tes->isVisible());
        const QString keyFile = QDir(f->root()).filePath(QStringLiteral("tests/nokey/otwet.txt"));
        const QStringList errors = h->errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(keyFile), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("No such file or directory")), qPrintable(errors.first()));
        // Steps up to the page ran; the key, the alignment and the strips did not.
        QCOMPARE(tes1::TestFolder, f->contentRoot() + QStringLiteral("\\tests\\nokey"));
        QCOMPARE(tes1::PoolSize, 3);
        QVERIFY(tes->WebBrowser1->LastPath().startsWith(tes1::TestFolder + QLatin1Char('\\')));
        QVERIFY(tes->Panel1->isHidden());
        QVERIFY(tes->Panel2->isHidden());
        QCOMPARE(tes->WebBrowser1->height(), 0);
        // Nothing to hand in: closing hides the window and asks nothing.
        tes->close();
        QVERIFY(!tes->isVisible());
        QVERIFY(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm).isEmpty());
    }

    void windowAsDesigned()
    {
        start(AllA);
        QVERIFY(h->boxes().boxes.empty());
        QVERIFY(tes->windowState() & Qt::WindowMaximized);
        QWidget* c = tes->Client();
        QCOMPARE(tes->Panel1->geometry(), QRect(0, 0, c->width(), 33));
        QCOMPARE(tes->Panel2->geometry(), QRect(0, c->height() - 54, c->width(), 54));
        QCOMPARE(tes->WebBrowser1->geometry(), QRect(0, 33, c->width(), c->height() - 33 - 54));
        QCOMPARE(tes->Label5->geometry(), tes->WebBrowser1->geometry());
        QCOMPARE(tes->Label5->font().pixelSize(), 32);
        QVERIFY(tes->Label5->font().bold());
        QCOMPARE(FontColor(tes->Label5), Red);
        QCOMPARE(tes->Label5->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        const QString letters = QStringLiteral("ABCDE");
        const int lefts[] = {24, 80, 144, 208, 280};
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(LetterButton(k)->text(), QString(letters[k - 1]));
            QCOMPARE(LetterButton(k)->parentWidget(), static_cast<QWidget*>(tes->Panel2));
            QCOMPARE(LetterButton(k)->geometry(), QRect(lefts[k - 1], 16, 49, 33));
            QCOMPARE(LetterButton(k)->font().pixelSize(), 24);
            QVERIFY(LetterButton(k)->font().bold());
            QCOMPARE(FontColor(LetterButton(k)), QColor(0, 0, 128));
        }
        QCOMPARE(tes->Button2->text(), QStringLiteral("Сдать анкету"));
        QCOMPARE(tes->Button2->size(), QSize(81, 25));
        QCOMPARE(tes->Button2->y(), 24);
        QVERIFY(tes->Button2->geometry().right() < tes->Panel2->width());
        QVERIFY(tes->Label1->isHidden());
        QVERIFY(tes->Memo1->isHidden());
        QCOMPARE(tes->Memo1->x(), 0); // hidden, it takes no room
    }

    void setUpDrawsAndLabels()
    {
        start(AllA);
        QCOMPARE(tes1::TestFolder, f->contentRoot() + QStringLiteral("\\tests\\alla"));
        QCOMPARE(tes1::PoolSize, 25);
        QCOMPARE(tes1::CurrentQuestion, 1);
        for (int i = 1; i <= 25; ++i) {
            QLabel* l = tes->NumberLabels[i];
            QVERIFY(l);
            QCOMPARE(l->parentWidget(), static_cast<QWidget*>(tes->Panel1));
            QVERIFY(l->isVisible());
            QCOMPARE(l->text(), QString::number(i));
            QCOMPARE(l->pos(), QPoint(20 * i - 20, 5));
            QVERIFY(l->font().bold());
            QCOMPARE(FontColor(l), Black);
            QVERIFY(Answers[i].Question >= 1 && Answers[i].Question <= 25);
            QCOMPARE(Answers[i].Choice, 0);
        }
        QCOMPARE(tes->WebBrowser1->LastPath(),
                 tes1::TestFolder + QStringLiteral("\\%1.htm").arg(Answers[1].Question));
        QCOMPARE(tes->KeyLine(0), QStringLiteral("A"));
        QCOMPARE(tes->KeyLine(24), QStringLiteral("A"));
        QCOMPARE(tes->KeyLine(25), QString());
    }

    void smallPoolsGiveQuestionOne_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::newRow("kol_wo 0") << int(PoolZero);
        QTest::newRow("kol_wo 1") << int(PoolOne);
    }
    void smallPoolsGiveQuestionOne()
    {
        QFETCH(int, lesson);
        start(lesson);
        for (int i = 1; i <= 25; ++i)
            QCOMPARE(Answers[i].Question, 1);
        clickLabel(13);
        QCOMPARE(tes->WebBrowser1->LastPath(), tes1::TestFolder + QStringLiteral("\\1.htm"));
    }

    void drawsAreIndependentAndNew()
    {
        // Two set-ups on the demo's 30 questions: numbers in range, repeats allowed, and a
        // new draw each time (the same 25 numbers twice would be a broken generator).
        start(Demo);
        QList<int> first;
        for (int i = 1; i <= 25; ++i) {
            QVERIFY(Answers[i].Question >= 1 && Answers[i].Question <= 30);
            first << Answers[i].Question;
        }
        cleanup();
        start(Demo);
        QList<int> second;
        for (int i = 1; i <= 25; ++i)
            second << Answers[i].Question;
        QVERIFY(first != second);
    }

    void emptyLessonFieldsStopTheSetUp_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("error");
        QTest::newRow("kol_wo") << int(NoPool)
                                << QStringLiteral("Could not convert variant of type (Null) into type (Integer)");
        QTest::newRow("path_f") << int(NoPath)
                                << QStringLiteral("Could not convert variant of type (Null) into type (String)");
    }
    void emptyLessonFieldsStopTheSetUp()
    {
        QFETCH(int, lesson);
        QFETCH(QString, error);
        start(AllA);
        finishRunningTest();
        QLabel* before = tes->NumberLabels[1];
        h->boxes().clear();
        cleanup();
        start(lesson);
        QCOMPARE(h->errors(), QStringList{error});
        // No labels were made, the strips stay hidden.
        QCOMPARE(tes->NumberLabels[1], before);
        QVERIFY(tes->Panel1->isHidden() && tes->Panel2->isHidden());
    }

    void movingBetweenQuestionsColoursTheStrip()
    {
        start(AllA);
        setQuestions({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // B on slot 1, then label 7.
        clickLetter(2);
        QCOMPARE(Answers[1].Choice, 0); // not recorded while on display
        clickLabel(7);
        QCOMPARE(Answers[1].Choice, 2);
        QCOMPARE(FontColor(tes->NumberLabels[1]), Blue);
        QCOMPARE(FontColor(tes->NumberLabels[7]), Yellow);
        QCOMPARE(CheckedLetter(), 0);
        QCOMPARE(tes1::CurrentQuestion, 7);
        QCOMPARE(tes->WebBrowser1->LastPath(), tes1::TestFolder + QStringLiteral("\\7.htm"));
        // No letter on 7, on to 9: 7 turns red, nothing recorded.
        clickLabel(9);
        QCOMPARE(FontColor(tes->NumberLabels[7]), Red);
        QCOMPARE(Answers[7].Choice, 0);
        QCOMPARE(FontColor(tes->NumberLabels[9]), Yellow);
        // The label on display: its choice is recorded, it stays yellow.
        clickLetter(5);
        clickLabel(9);
        QCOMPARE(Answers[9].Choice, 5);
        QCOMPARE(FontColor(tes->NumberLabels[9]), Yellow);
        QCOMPARE(CheckedLetter(), 5);
        // Back to 1: its letter is checked again; a new letter replaces it.
        clickLabel(1);
        QCOMPARE(CheckedLetter(), 2);
        QCOMPARE(FontColor(tes->NumberLabels[9]), Blue);
        clickLetter(4);
        clickLabel(2);
        QCOMPARE(Answers[1].Choice, 4);
        QCOMPARE(FontColor(tes->NumberLabels[1]), Blue);
        // Untouched labels stay black.
        for (int i : {3, 4, 5, 6, 8, 10, 25})
            QCOMPARE(FontColor(tes->NumberLabels[i]), Black);
    }

    void activationStartsANewTest()
    {
        start(AllA);
        clickLetter(2);
        clickLabel(7);
        clickLetter(3); // left checked when the test is abandoned
        QPointer<QLabel> oldLabel = tes->NumberLabels[1];
        // Another window of the program, then back: a new test on the lesson now current.
        QApplication::setActiveWindow(Form1);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));
        makeCurrent(Letters);
        QApplication::setActiveWindow(tes);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(tes));
        QCOMPARE(tes1::TestFolder, f->contentRoot() + QStringLiteral("\\tests\\letters"));
        QCOMPARE(tes1::PoolSize, 5);
        QCOMPARE(tes1::CurrentQuestion, 1);
        QVERIFY(tes->NumberLabels[1] != oldLabel);
        for (int i = 1; i <= 25; ++i) {
            QCOMPARE(Answers[i].Choice, 0);
            QCOMPARE(FontColor(tes->NumberLabels[i]), Black);
            QVERIFY(Answers[i].Question >= 1 && Answers[i].Question <= 5);
        }
        QCOMPARE(tes->KeyLine(0), QStringLiteral("AB"));
        QVERIFY(tes->WebBrowser1->LastPath().startsWith(tes1::TestFolder + QLatin1Char('\\')));
        // The letters keep their state: C still checked counts for slot 1 on the first move.
        QCOMPARE(CheckedLetter(), 3);
        clickLabel(2);
        QCOMPARE(Answers[1].Choice, 3);
        QCOMPARE(FontColor(tes->NumberLabels[1]), Blue);
        // The labels of the abandoned test are gone.
        QTRY_VERIFY(oldLabel.isNull());
    }

    // A key that grading cannot use goes the way of an unreadable one: the box names the
    // file, and the set-up stops before its last steps.
    void unusableKeyIsRefused_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a line over 1 MiB") << int(HugeLine) << "keys/hugeline/otwet.txt" << "larger than 1024 KiB";
        QTest::newRow("NUL byte") << int(NulByte) << "keys/nul/otwet.txt" << "NUL bytes";
        QTest::newRow("huge kol_wo, over 1 MiB of lines")
            << int(HugePoolLong) << "keys/hugepoollong/otwet.txt" << "larger than 1024 KiB";
        QTest::newRow("a FIFO") << int(FifoKey) << "keys/fifo/otwet.txt" << "not a regular file: it is a FIFO";
        QTest::newRow("a link to /dev/zero")
            << int(ZeroKey) << "keys/zero/otwet.txt" << "not a regular file: it is a character device";
    }
    void unusableKeyIsRefused()
    {
        QFETCH(int, lesson);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        start(AllA);
        finishRunningTest();
        tes->Hide();
        const QString keyBefore = tes->Memo1->toPlainText();
        tes1::CurrentQuestion = 7;
        h->boxes().clear();

        QElapsedTimer clock;
        clock.start();
        start(lesson);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!fifoKey->released());
        const QStringList errors = h->errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QDir(f->root()).filePath(file)), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(reason), qPrintable(errors.first()));
        QCOMPARE(tes->Memo1->toPlainText(), keyBefore);
        QCOMPARE(tes1::CurrentQuestion, 7);
        QVERIFY(tes->Panel1->isHidden());
        QVERIFY(tes->Panel2->isHidden());
    }

    // Lines past the pool are never read, whatever they hold.
    void keyIsReadUpToThePool_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("junk after the pool's lines") << int(JunkAfter) << QStringList{"A", "B", "C"};
        QTest::newRow("huge kol_wo, short key") << int(HugePoolShort) << QStringList{"A", "B", "C"};
    }
    void keyIsReadUpToThePool()
    {
        QFETCH(int, lesson);
        QFETCH(QStringList, lines);
        start(lesson);
        QVERIFY2(h->errors().isEmpty(), qPrintable(h->errors().join('\n')));
        QVERIFY(!tes->Panel2->isHidden());
        QCOMPARE(tes->Memo1->toPlainText(), lines.join('\n'));
        for (int i = 1; i <= 25; ++i)
            QVERIFY(Answers[i].Question >= 1);
    }

    void keyLinesAndLetters()
    {
        start(Letters);
        QCOMPARE(tes->KeyLine(0), QStringLiteral("AB"));
        QCOMPARE(tes->KeyLine(1), QStringLiteral("ab"));
        QCOMPARE(tes->KeyLine(2), QStringLiteral("xCx"));
        QCOMPARE(tes->KeyLine(3), QString());
        QCOMPARE(tes->KeyLine(4), QString());
        // Slots 1 and 2 share question 1 ("AB"); 4 and 5 question 2 ("ab"); 6 question 3
        // ("xCx"); 7 question 4 (empty line); 8 question 5 (no line at all).
        setQuestions({1, 1, 1, 2, 2, 3, 4, 5});
        answerAll({1, 2, 3, 1, 2, 3, 1, 1});
        for (int i = 1; i <= 8; ++i)
            QVERIFY(Answers[i].Choice != 0);
        const int rows = journalRows();
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(Answers[0].Question, 3);
        QCOMPARE(Answers[0].Choice, 22);
        QCOMPARE(tes->Label5->text(), GradePrefix + QStringLiteral("0,6"));
        QCOMPARE(journalRows(), rows + 1);
        QCOMPARE(lastJournalRow().value(2).toInt(), 1);
        // Every slot's answer goes with the grade row, for the teacher's question analysis.
        const QList<QVariantList> answers = f->rows(QStringLiteral(
            "select nomer, wopros, wybor, werno from otwety where kod_zapisi = (select max(rowid) from jurnal) order by nomer"));
        QCOMPARE(answers.size(), 25);
        const QList<QVariantList> first8{{1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 0}, {4, 2, 1, 0},
                                         {5, 2, 2, 0}, {6, 3, 3, 1}, {7, 4, 1, 0}, {8, 5, 1, 0}};
        QCOMPARE(answers.mid(0, 8), first8);
        QCOMPARE(answers[24], (QVariantList{25, 1, 0, 0}));
    }

    void gradeTable_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("grade");
        const QLocale comma(QLocale::Russian, QLocale::Russia);
        const QLocale point(QLocale::English, QLocale::UnitedStates);
        const struct {
            int right;
            const char* shown;
            int grade;
        } table[] = {{0, "0", 0}, {2, "0,4", 0}, {3, "0,6", 1}, {21, "4,2", 4}, {22, "4,4", 4}, {23, "4,6", 5}, {25, "5", 5}};
        for (const auto& t : table) {
            const QString shown = QString::fromLatin1(t.shown);
            QTest::addRow("%d right, comma", t.right) << comma << t.right << shown << t.grade;
            QTest::addRow("%d right, point", t.right)
                << point << t.right << QString(shown).replace(QLatin1Char(','), QLatin1Char('.')) << t.grade;
        }
    }
    void gradeTable()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, right);
        QFETCH(QString, shown);
        QFETCH(int, grade);
        tes1::SetGradeLocale(locale);
        SetDateTextLocale(locale);
        start(AllA);
        QList<int> questions, letters;
        for (int i = 1; i <= 25; ++i) {
            questions << i;
            // Right ones answer A; of the others, every second one answers B, the rest nothing.
            letters << (i <= right ? 1 : (i % 2 ? 2 : 0));
        }
        setQuestions(questions);
        answerAll(letters);
        const int rows = journalRows();
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm), QStringList{Confirmation});
        QCOMPARE(Answers[0].Question, right);
        QCOMPARE(Answers[0].Choice, 25 - right);
        QCOMPARE(tes->Label5->text(), GradePrefix + shown);
        QCOMPARE(journalRows(), rows + 1);
        const QVariantList row = lastJournalRow();
        QCOMPARE(row.value(0).toInt(), 17);
        QCOMPARE(row.value(1).toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(row.value(2).toInt(), grade);
        QCOMPARE(row.value(3).toInt(), int(AllA));
        QVERIFY(h->errors().isEmpty());
    }

    void documentExample()
    {
        // Student 17, lesson 305, 21 right, decimal comma: "Oценка 4,2" and grade 4.
        start(AllA);
        QList<int> questions, letters;
        for (int i = 1; i <= 25; ++i) {
            questions << i;
            letters << (i <= 21 ? 1 : 3);
        }
        setQuestions(questions);
        answerAll(letters);
        const int rows = journalRows();
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(tes->Label5->text(), QStringLiteral("O\u0446\u0435\u043d\u043a\u0430 4,2"));
        QCOMPARE(tes->Label5->text().at(0).unicode(), ushort(79));
        QCOMPARE(journalRows(), rows + 1);
        QCOMPARE(lastJournalRow(), (QVariantList{17, QDate::currentDate().toString(Qt::ISODate), 4, 305}));
        // The insert as three lines, blanks included.
        QCOMPARE(tes->Query1->SQL->Lines(),
                 (QStringList{QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "),
                              QStringLiteral(" values (17,'") + DateText(QDate::currentDate()) + QStringLiteral("'"),
                              QStringLiteral(",4,305)")}));
        // Graded: the grade fills the window, the page view is collapsed, the strips gone.
        QVERIFY(tes->Panel1->isHidden() && tes->Panel2->isHidden());
        QCOMPARE(GetAlign(tes->WebBrowser1), TAlign::alNone);
        QCOMPARE(tes->WebBrowser1->height(), 0);
        QCOMPARE(tes->Label5->geometry(), tes->Client()->rect());
        QVERIFY(tes->Label5->isVisible());
    }

    void letterOnDisplayIsNotCounted()
    {
        start(AllA);
        QList<int> questions;
        for (int i = 1; i <= 25; ++i)
            questions << i;
        setQuestions(questions);
        // Slot 25: A recorded, then changed to B without moving on: graded with A.
        clickLabel(25);
        clickLetter(1);
        clickLabel(24);
        clickLabel(25);
        QCOMPARE(CheckedLetter(), 1);
        clickLetter(2);
        // Slot 24 shows no letter: still A on display of 25, nothing else recorded.
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(Answers[25].Choice, 1);
        QCOMPARE(Answers[0].Question, 1);
        QCOMPARE(tes->Label5->text(), GradePrefix + QStringLiteral("0,2"));
        QCOMPARE(lastJournalRow().value(2).toInt(), 0);
    }

    // A store opened for reading only: the grade stays unsaved, the box says why and who
    // must allow writing; once the store may be written, closing sends the kept grade.
    void readOnlyStoreKeepsTheGradeAndSaysWhy()
    {
        start(AllA);
        clickLetter(1);
        const int rows = journalRows();
        // Opened as for an account that may not write the store (root writes any file).
        db::OpenStore(f->storePath(), QStringLiteral("alias:ZUR_MELA"), db::StoreAccess::ReadOnly);
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        const QString folder = QDir::toNativeSeparators(QFileInfo(f->storePath()).absolutePath());
        QCOMPARE(h->errors(),
                 QStringList{QStringLiteral("Оценка не сохранена: Папка курса %1 открыта только для чтения: учебник не может "
                                            "записать в базу курса посещения и оценки. Преподаватель должен разрешить запись в "
                                            "эту папку и в файл uchebnik.sqlite (нужные команды покажет uchebnik-admin check "
                                            "%1): attempt to write a readonly database.")
                                 .arg(folder)});
        QVERIFY(tes->GradeUnsaved);
        QCOMPARE(journalRows(), rows);
        db::OpenStore(f->storePath(), QStringLiteral("alias:ZUR_MELA"), db::StoreAccess::Write);
        tes->close();
        QVERIFY(!tes->GradeUnsaved);
        QCOMPARE(journalRows(), rows + 1);
    }

    void handInAnswerNo()
    {
        start(AllA);
        clickLetter(1);
        clickLabel(2);
        const int rows = journalRows();
        h->boxes().answers.push_back(false);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm), QStringList{Confirmation});
        QVERIFY(!tes->Panel1->isHidden() && !tes->Panel2->isHidden());
        QCOMPARE(GetAlign(tes->WebBrowser1), TAlign::alClient);
        QCOMPARE(Answers[1].Choice, 1);
        QCOMPARE(journalRows(), rows);
    }

    void closingDuringATest()
    {
        start(AllA);
        setQuestions({1, 2, 3});
        clickLetter(1);
        clickLabel(2);
        clickLetter(1);
        clickLabel(3);
        const int rows = journalRows();
        const QString before = tes->Label5->text();
        // No: the test goes on with its choices; the window stays open.
        h->boxes().answers.push_back(false);
        tes->close();
        QVERIFY(tes->isVisible());
        QCOMPARE(h->boxes().texts(RecordingMessageBoxes::Kind::Confirm), QStringList{Confirmation});
        QVERIFY(!tes->Panel2->isHidden());
        QCOMPARE(Answers[1].Choice, 1);
        QCOMPARE(Answers[2].Choice, 1);
        QCOMPARE(tes->Label5->text(), before);
        QCOMPARE(journalRows(), rows);
        // Yes: graded, still open, one row.
        h->boxes().answers.push_back(true);
        tes->close();
        QVERIFY(tes->isVisible());
        QCOMPARE(tes->Label5->text(), GradePrefix + QStringLiteral("0,4"));
        QVERIFY(tes->Panel1->isHidden() && tes->Panel2->isHidden());
        QCOMPARE(journalRows(), rows + 1);
        // Closing the graded window hides it, with no question and no row.
        h->boxes().clear();
        tes->close();
        QVERIFY(!tes->isVisible());
        QVERIFY(h->boxes().boxes.empty());
        QCOMPARE(journalRows(), rows + 1);
    }

    void demoTestTakenAndGraded()
    {
        QFile key(QStringLiteral(UC_SOURCE_DIR "/demo/test/otwet.txt"));
        QVERIFY(key.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = key.readAll().split('\n');
        QCOMPARE(lines.size(), 31); // 30 lines, each ending in CR LF
        for (int q = 0; q < 30; ++q) {
            QVERIFY(lines[q].endsWith('\r'));
            QVERIFY(QFile::exists(QStringLiteral(UC_SOURCE_DIR "/demo/test/%1.htm").arg(q + 1)));
        }
        start(Demo);
        QVERIFY(h->errors().isEmpty());
        // The student answers 20 questions right and 5 wrong, slot by slot.
        for (int i = 1; i <= 25; ++i) {
            clickLabel(i);
            QCOMPARE(tes->WebBrowser1->LastPath(), tes1::TestFolder + QStringLiteral("\\%1.htm").arg(Answers[i].Question));
            const QByteArray right = lines[Answers[i].Question - 1].trimmed();
            int letter = right.at(0) - 'A' + 1;
            if (i > 20)
                letter = letter % 5 + 1; // a letter the key does not hold
            while (i > 20 && right.contains(char('A' + letter - 1)))
                letter = letter % 5 + 1;
            clickLetter(letter);
        }
        clickLabel(1);
        const int rows = journalRows();
        h->boxes().answers.push_back(true);
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QCOMPARE(tes->Label5->text(), GradePrefix + QStringLiteral("4"));
        QCOMPARE(journalRows(), rows + 1);
        QCOMPARE(lastJournalRow(), (QVariantList{17, QDate::currentDate().toString(Qt::ISODate), 4, int(Demo)}));
    }
};

UC_GUI_TEST_MAIN(TestTes1)
#include "test_tes1.moc"
