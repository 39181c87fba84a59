// A course built only with uchebnik-admin's commands opens in the real program: sign-in,
// a lesson of every kind, and the test graded into the journal.
#include "tests/support/AdminRun.h"
#include "tests/tools/CheckLines.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"
#include "tests/viewers/MediaFiles.h"

#include "frame/Controls.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "forms/tes1.h"
#include "viewers/MediaPlayer.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

using checklines::WriteFile;

namespace {

// Builds a small course from files through a series of administration commands, then drives the
// textbook's windows over it and reads the journal back. The commands come first, since each
// refers to numbers given out by earlier ones and the textbook opens the finished store. Lessons
// are then opened by choosing discipline, topic and kind in that order through one helper that
// selects a list entry by its text. The test lesson comes last, and its grade is compared both on
// screen and in the journal table.
void Pick(TDBLookupComboBox* list, const QString& text)
{
    QVERIFY2(PickEntry(list, EntryIndex(list, text)), qPrintable(text));
}

} // namespace

class CourseToolsE2eTest : public QObject {
    Q_OBJECT
private slots:
    void builtCourseOpensInTheTextbook();
};

// One long scenario, because every stage needs the result of the one before. The order of the
// picks is part of the expected result: the journal comparison at the end lists the visits in that
// order.
void CourseToolsE2eTest::builtCourseOpensInTheTextbook()
{
    MediaFiles media;
    QVERIFY2(media.ok(), qPrintable(media.error()));
    QTemporaryDir sources, cache;
    // Set before the commands and the textbook start, so that whatever honours XDG_CACHE_HOME
    // writes to a folder removed with this test.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString src = sources.path();
    WriteFile(src + QStringLiteral("/lekcija.htm"), "<html><body><h1>Свет</h1><img src=\"ris/luch.jpg\"></body></html>");
    // QFile::copy does not create folders, so ris must exist first. The page refers to the picture
    // by the relative path ris/luch.jpg, hence the same layout here.
    QVERIFY(QDir().mkpath(src + QStringLiteral("/ris")));
    QVERIFY(QFile::copy(QStringLiteral(UC_SOURCE_DIR "/demo/course/informatika/plata.jpg"), src + QStringLiteral("/ris/luch.jpg")));
    WriteFile(src + QStringLiteral("/spravka.htm"), "<html><body>Таблица</body></html>");
    for (int q = 1; q <= 3; ++q)
        WriteFile(src + QStringLiteral("/test/%1.htm").arg(q), QStringLiteral("<html><body>Вопрос %1</body></html>").arg(q).toUtf8());
    WriteFile(src + QStringLiteral("/test/otwet.txt"), "A\r\nA\r\nA\r\n");

    FixtureOptions options;
    // The init command below has to create the store itself; it refuses a folder that already
    // holds one.
    options.createStore = false;
    CourseFixture f(options);
    QVERIFY(f.isValid());
    const QString dir = f.root();
    // Numbers follow the order of creation: the speciality, discipline and topic are each 1, the
    // lessons take 1 to 4 and the test 5. Moving a lesson in this list changes the numbers
    // expected in the journal. The Unix group is the one the test process already runs under.
    const QList<QStringList> commands = {
        {"init", dir, "--kinds", "--unix-group", QString::fromLocal8Bit(getgrgid(getegid())->gr_name)},
        {"speciality", "add", dir, "Программисты"},
        {"group", "add", dir, "ПО-21", "--spec", "1"},
        {"discipline", "add", dir, "Физика", "--spec", "1"},
        {"topic", "add", dir, "--discipline", "1", "Оптика"},
        {"lesson", "add", dir, "--topic", "1", "--kind", "1", src + "/lekcija.htm"},
        {"lesson", "add", dir, "--topic", "1", "--kind", "3", src + "/spravka.htm"},
        {"lesson", "add", dir, "--topic", "1", "--kind", "5", media.path(QStringLiteral("clip.mp4"))},
        {"lesson", "add", dir, "--topic", "1", "--kind", "6", media.path(QStringLiteral("tone.mp3"))},
        {"test", "add", dir, "--topic", "1", src + "/test"},
    };
    for (const QStringList& c : commands) {
        const AdminResult r = RunAdmin(c);
        QVERIFY2(r.code == 0, qPrintable(c.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err));
    }
    // The text passed beside the arguments is what signInAndOpen is given below, so the two must
    // stay the same.
    const AdminResult student = RunAdmin({"students", "add", dir, "--fio", "Иванов Иван", "--group", "1"}, "svet\n");
    QVERIFY2(student.code == 0, qPrintable(student.err));
    const AdminResult check = RunAdmin({"check", dir});
    // A sound course gives no output. The output is compared before the code so that a failure
    // shows the lines the check printed.
    QCOMPARE(check.out, QString());
    QCOMPARE(check.code, 0);

    TextbookHarness h;
    QVERIFY(h.created());
    QVERIFY(h.signInAndOpen(QStringLiteral("svet")));
    // A failed QVERIFY2 inside Pick returns only from Pick. The test is marked as failed but goes
    // on to the next line.
    Pick(Form1->DBLookupComboBox1, QStringLiteral("Физика"));
    Pick(Form1->DBLookupComboBox4, QStringLiteral("Оптика"));

    Pick(Form1->DBLookupComboBox3, QStringLiteral("Лекция"));
    QCOMPARE(QFileInfo(Form1->WebBrowser1->LastLocalFile()).canonicalFilePath(),
             QFileInfo(dir + QStringLiteral("/1/lekcija.htm")).canonicalFilePath());
    Pick(Form1->DBLookupComboBox3, QStringLiteral("Справочный материал"));
    QTRY_VERIFY(Form3->isVisible());
    QCOMPARE(Form3->WebBrowser1->LastPath(), dir + QStringLiteral("\\1\\spravka.htm"));
    Form1->Show();
    // Audio is opened before video although its lesson number is higher (4 against 3). The same
    // player serves both, so HasVideo() must turn from false to true.
    Pick(Form1->DBLookupComboBox3, QStringLiteral("Аудиоурок"));
    QVERIFY(Form1->MediaPlayer1->IsOpen());
    QVERIFY(!Form1->MediaPlayer1->HasVideo());
    Pick(Form1->DBLookupComboBox3, QStringLiteral("Видеоурок"));
    QTRY_VERIFY(Form5->isVisible());
    QVERIFY(Form1->MediaPlayer1->IsOpen());
    QVERIFY(Form1->MediaPlayer1->HasVideo());
    Form1->Show();
    Pick(Form1->DBLookupComboBox3, QStringLiteral("Тест"));
    // QTRY_VERIFY keeps processing events while it waits, which gives the window time to appear.
    QTRY_VERIFY(tes->isVisible());
    QVERIFY(tes->Panel2->isVisible());
    QCOMPARE(h.errors(), QStringList());

    // Every slot answered A, the only right letter of every question.
    for (int i = 1; i <= 25; ++i) {
        // The label selects the slot and the radio button then answers it, so the two clicks must
        // keep this order. There are 25 slots for only three questions, numbered from 1.
        QTest::mouseClick(tes->NumberLabels[i], Qt::LeftButton);
        QTest::mouseClick(tes->RadioButton1, Qt::LeftButton);
    }
    QTest::mouseClick(tes->NumberLabels[1], Qt::LeftButton);
    // Queued before the click, so that the answer is ready when finishing the test asks for
    // confirmation.
    h.boxes().answers.push_back(true);
    QTest::mouseClick(tes->Button2, Qt::LeftButton);
    // The space before the 5 keeps a longer number such as 15 from matching.
    QVERIFY2(tes->Label5->text().endsWith(QLatin1String(" 5")), qPrintable(tes->Label5->text()));
    QStringList journal;
    // Sorting by rowid gives the rows in the order they were added. A null grade is written as
    // "-", so a visit to lesson 4 by student 1 reads "1|-|4".
    for (const QVariantList& r : f.rows(QStringLiteral("select kod_student, otmetka, nn_uroka from jurnal order by rowid")))
        journal << QStringLiteral("%1|%2|%3").arg(r[0].toString(), r[1].isNull() ? QStringLiteral("-") : r[1].toString(), r[2].toString());
    // Four visits (page, reference, audio, video: nn 1 to 4), then the grade of test 5.
    QCOMPARE(journal, (QStringList{"1|-|1", "1|-|2", "1|-|4", "1|-|3", "1|5|5"}));
    // Checked a second time to cover the answering and grading done since the first check.
    QCOMPARE(h.errors(), QStringList());
}

UC_GUI_TEST_MAIN(CourseToolsE2eTest)
#include "CourseToolsE2eTest.moc"
