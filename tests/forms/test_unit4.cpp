// The journal window: its statement, order, caption rules and read-only grid.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/tes1.h"
#include "admin/DemoCourse.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString StudentName = QStringLiteral("Иванов Иван Иванович");
// Ten blanks lead this caption, four lead the one that carries a name. The tests use the
// difference to tell whether the window has replaced its designed caption.
const QString FirstCaption = QStringLiteral("          Студент  -    ");

// One student with journal rows under two disciplines; another without any.
void seedCourse(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, StudentName, 10, QStringLiteral("секрет"));
    f.addStudent(18, QStringLiteral("Петрова Анна"), 10, QStringLiteral("анна"));
    f.addDiscipline(5, QStringLiteral("Информатика"));
    f.addDiscipline(6, QStringLiteral("Алгоритмы"));
    f.addSpecDisc(1, 5);
    f.addSpecDisc(1, 6);
    f.addTopic(7, QStringLiteral("Сортировка"), 6);
    f.addTopic(8, QStringLiteral("Поиск"), 6);
    f.addTopic(9, QStringLiteral("Файлы"), 5);
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(3, QStringLiteral("Справочный материал"));
    f.addKind(8, QStringLiteral("Тест"));
    // In these lessons nn equals nUroka, so either would fit the journal.
    // rowsWithAMissingPartAreLeftOut adds a lesson where they differ.
    f.addLesson({.nn = 101, .nUroka = 101, .kodTema = 7, .kodDisz = 6, .wid = 1, .path = QStringLiteral("a\\1.htm")});
    f.addLesson({.nn = 102, .nUroka = 102, .kodTema = 7, .kodDisz = 6, .wid = 8, .path = QStringLiteral("t1")});
    f.addLesson({.nn = 103, .nUroka = 103, .kodTema = 8, .kodDisz = 6, .wid = 3, .path = QStringLiteral("a\\2.htm")});
    f.addLesson({.nn = 104, .nUroka = 104, .kodTema = 9, .kodDisz = 5, .wid = 1, .path = QStringLiteral("b\\1.htm")});
    // The rows go in out of date order and mixed across disciplines, so the expected listing can
    // only come from the statement's own ordering.
    f.addJournal(17, QDate(2026, 3, 2), QVariant(), 104);   // Информатика / Файлы
    f.addJournal(17, QDate(2026, 3, 5), 4, 102);            // Алгоритмы / Сортировка / Тест
    f.addJournal(17, QDate(2026, 3, 1), QVariant(), 101);   // Алгоритмы / Сортировка / Лекция
    // Lesson 101 now has rows for 27.02 and 01.03. Sorted as the displayed text, 01.03.2026 would
    // come first; the expected grid has 27.02.2026 first, so the order must follow the real date.
    f.addJournal(17, QDate(2026, 2, 27), QVariant(), 101);  // same lesson, earlier
    f.addJournal(17, QDate(2026, 3, 3), QVariant(), 103);   // Алгоритмы / Поиск
    // Shares lesson 102 with student 17, so a statement that forgot to filter by student would
    // show a sixth row.
    f.addJournal(18, QDate(2026, 3, 4), 5, 102);            // another student's
}

// Takes the text as the grid displays it, not the field values, so column order, date format and
// empty grades are covered by the comparisons too.
QStringList gridLine(TDBGrid* g, int row)
{
    QStringList out;
    for (int c = 0; c < g->Columns().size(); ++c)
        out << g->CellText(row, c);
    return out;
}

QList<QStringList> gridLines(TDBGrid* g)
{
    QList<QStringList> out;
    for (int r = 0; r < g->RowCount(); ++r)
        out << gridLine(g, r);
    return out;
}

// A demo course in `root` with an alias file naming it, for the life of the object.
struct DemoCourse {
    QTemporaryDir dir;
    // Depends on dir, which is declared above it and so is initialised first; swapping the two
    // would use the folder before it exists.
    QString root = dir.filePath(QStringLiteral("course"));
    QByteArray oldAliases = qgetenv("UCHEBNIK_ALIASES");
    DemoCourse()
    {
        // Connections left from an earlier test are closed before a new store is created and the
        // alias variable is pointed at it.
        db::CloseAll();
        CreateDemoCourse(root);
        QFile a(dir.filePath(QStringLiteral("aliases.ini")));
        if (a.open(QIODevice::WriteOnly))
            a.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\n").arg(root).toUtf8());
        // The program finds its course through this variable, so a DemoCourse has to be
        // constructed before the harness that starts the program.
        qputenv("UCHEBNIK_ALIASES", a.fileName().toUtf8());
    }
    ~DemoCourse()
    {
        qputenv("UCHEBNIK_ALIASES", oldAliases);
        // The body of a destructor runs before the members are destroyed, so the store is closed
        // by the time dir deletes the folder with the file in it.
        db::CloseAll();
    }
};

// Ivanov opens every lesson of every discipline, hands in the test unanswered, and opens
// the journal. Returns the number of lessons opened.
int StudyDemoCourse(TextbookHarness& h)
{
    int opened = 0;
    // Each count is read inside its own loop, after the pick in the outer one, so the topics are
    // those of the chosen discipline and the lessons those of the chosen topic.
    for (int d = 0; d < Form1->DBLookupComboBox1->count(); ++d) {
        PickEntry(Form1->DBLookupComboBox1, d);
        for (int t = 0; t < Form1->DBLookupComboBox4->count(); ++t) {
            PickEntry(Form1->DBLookupComboBox4, t);
            for (int l = 0; l < Form1->DBLookupComboBox3->count(); ++l) {
                PickEntry(Form1->DBLookupComboBox3, l);
                ++opened;
                if (tes->isVisible()) { // the test: handed in at once
                    // The answer has to be queued before the click: the confirmation is asked
                    // while the click is being handled, and nothing could supply it then.
                    h.boxes().answers.push_back(true);
                    QTest::mouseClick(tes->Button2, Qt::LeftButton);
                    // Closed again so that isVisible() above speaks for the next lesson. A test
                    // window left open would make an ordinary lesson look like a test.
                    tes->close();
                }
            }
        }
    }
    // Shown last, because the journal reads its rows on activation and would miss lessons opened
    // afterwards.
    Form4->Show();
    return opened;
}

} // namespace

class TestUnit4 : public QObject {
    Q_OBJECT

private slots:
    // Dates in the grid are expected as 03.03.2026; fixing the locale keeps that text independent
    // of the machine's settings.
    void initTestCase() { SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanupTestCase() { ResetDateTextLocale(); }

    void windowAsDesigned()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QCOMPARE(Form4->Caption(), FirstCaption);
        QVERIFY(!Form4->isVisible());
        QVERIFY(!Form4->Query1->Active()); // the stored statement never runs
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QCOMPARE(Form4->Client()->size(), QSize(700, 356));
        // The navigator takes the bottom 25 of the 356 pixels of height and the grid the 331 above
        // it, so together they fill the client area without a gap.
        QCOMPARE(Form4->DBNavigator1->geometry(), QRect(0, 331, 700, 25));
        QCOMPARE(Form4->DBGrid1->geometry(), QRect(0, 0, 700, 331));
        // Only the four moves through the rows are offered; there is no button to insert, delete
        // or edit.
        QCOMPARE(Form4->DBNavigator1->VisibleButtons(),
                 (QList<TNavigateBtn>{TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                      TNavigateBtn::nbLast}));
        QCOMPARE(Form4->DBGrid1->DataSource(), Form4->DataSource1);
        QCOMPARE(Form4->DataSource1->DataSet(), static_cast<TDataSet*>(Form4->Query1));
        const QVector<TColumn>& cols = Form4->DBGrid1->Columns();
        QCOMPARE(cols.size(), 5);
        const QStringList fields{QStringLiteral("Disziplina"), QStringLiteral("Tema"), QStringLiteral("Wid_dejat"),
                                 QStringLiteral("Data"), QStringLiteral("Otmetka")};
        const QStringList titles{QStringLiteral("Дисциплина"), QStringLiteral("Тема"), QStringLiteral("Вид занятий"),
                                 QStringLiteral("Дата "), QStringLiteral("Оценка")};
        // -1 stands for a column without a designed width. For those two the header is compared
        // with the width the grid works out itself.
        const QList<int> widths{150, 200, 150, -1, -1};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(cols[i].FieldName, fields[i]);
            QCOMPARE(cols[i].Title, titles[i]);
            QCOMPARE(cols[i].Width, widths[i]);
            QCOMPARE(Form4->DBGrid1->horizontalHeader()->sectionSize(i), widths[i] > 0 ? widths[i] : Form4->DBGrid1->ColumnWidth(i));
            QCOMPARE(Form4->DBGrid1->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        }
        QCOMPARE(Form4->DBGrid1->horizontalHeader()->font().pixelSize(), 11);
        QCOMPARE(Form4->DBGrid1->ColumnWidth(4), TDBGrid::DefaultColWidth); // the grid's default
        // The date column must be wider than a full ten-character date in the grid's font, or the
        // year would be cut off.
        QVERIFY(Form4->DBGrid1->ColumnWidth(3) > Form4->DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2000")));
    }

    void activationBuildsTheStatementAndListsTheRowsInOrder()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QVERIFY(Form4->isVisible());
        // The statement is built anew on activation, with the signed-in student's number in the
        // third line. The first two lines and the fourth join the tables, the last one sorts.
        QCOMPARE(Form4->Query1->SQL->Lines(),
                 (QStringList{
                     QStringLiteral("select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t "),
                     QStringLiteral("where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)"
                                    "and(t.kod_tema=u.kod_tema)"),
                     QStringLiteral("and(j.kod_student=17)"),
                     QStringLiteral("and(u.wid=w.wid)"),
                     QStringLiteral(" order by disziplina,tema,wid,data "),
                 }));
        QVERIFY(Form4->Query1->Active());
        QCOMPARE(Form4->Caption(), QStringLiteral("    Студент  -    ") + StudentName);
        // Discipline, topic, kind code, date; the grade only on the test's row.
        const QList<QStringList> expected{
            {QStringLiteral("Алгоритмы"), QStringLiteral("Поиск"), QStringLiteral("Справочный материал"),
             QStringLiteral("03.03.2026"), QString()},
            {QStringLiteral("Алгоритмы"), QStringLiteral("Сортировка"), QStringLiteral("Лекция"),
             QStringLiteral("27.02.2026"), QString()},
            {QStringLiteral("Алгоритмы"), QStringLiteral("Сортировка"), QStringLiteral("Лекция"),
             QStringLiteral("01.03.2026"), QString()},
            {QStringLiteral("Алгоритмы"), QStringLiteral("Сортировка"), QStringLiteral("Тест"),
             QStringLiteral("05.03.2026"), QStringLiteral("4")},
            {QStringLiteral("Информатика"), QStringLiteral("Файлы"), QStringLiteral("Лекция"),
             QStringLiteral("02.03.2026"), QString()},
        };
        QCOMPARE(gridLines(Form4->DBGrid1), expected);
        // CurrentLine counts from 0 and RecNo from 1, so 0 and 1 here both mean the first row.
        QCOMPARE(Form4->DBGrid1->CurrentLine(), 0);
        QCOMPARE(Form4->Query1->RecNo(), 1);
        QVERIFY(h.boxes().boxes.empty());
    }

    void everyActivationReopensWithTheFirstRowCurrent()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 5);
        // Moves away from the first row, so that the later check for record 1 proves a reset and
        // not just an untouched position.
        QTest::mouseClick(Form4->DBNavigator1->Button(TNavigateBtn::nbLast), Qt::LeftButton);
        QCOMPARE(Form4->Query1->RecNo(), 5);
        QCOMPARE(Form4->DBGrid1->CurrentLine(), 4);
        // A row written meanwhile appears when the student comes back.
        f.addJournal(17, QDate(2026, 3, 6), 5, 104);
        // Another window has to become active first; otherwise showing the journal again would not
        // be a new activation and the rows would stay as they were.
        Form1->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 5); // not before
        Form4->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 6);
        QCOMPARE(Form4->Query1->RecNo(), 1);
        QCOMPARE(Form4->DBGrid1->CurrentLine(), 0);
        QCOMPARE(gridLine(Form4->DBGrid1, 5),
                 (QStringList{QStringLiteral("Информатика"), QStringLiteral("Файлы"), QStringLiteral("Лекция"),
                              QStringLiteral("06.03.2026"), QStringLiteral("5")}));
        // Closing only hides it; the query stays open.
        Form4->close();
        QVERIFY(!Form4->isVisible());
        QVERIFY(Form4->Query1->Active());
    }

    void rowsWithAMissingPartAreLeftOut()
    {
        CourseFixture f;
        seedCourse(f);
        // A lesson whose topic is gone, one without kind, one whose n_uroka differs from nn.
        f.addLesson({.nn = 201, .nUroka = 201, .kodTema = 99, .kodDisz = 6, .wid = 1, .path = QStringLiteral("x")});
        // A NULL kind equals no kind code, so the condition u.wid=w.wid drops this lesson's
        // journal row.
        f.addLesson({.nn = 202, .nUroka = 202, .kodTema = 7, .kodDisz = 6, .wid = QVariant(), .path = QStringLiteral("y")});
        // Its n_uroka of 103 also fits the existing journal row for lesson 103. As discipline 77
        // does not exist, that second match falls out and the row is not listed twice.
        f.addLesson({.nn = 203, .nUroka = 103, .kodTema = 9, .kodDisz = 77, .wid = 1, .path = QStringLiteral("z")});
        f.addJournal(17, QDate(2026, 4, 1), QVariant(), 201);
        f.addJournal(17, QDate(2026, 4, 2), QVariant(), 202);
        f.addJournal(17, QDate(2026, 4, 3), QVariant(), 203); // no lesson has n_uroka 203
        f.addJournal(17, QDate(2026, 4, 4), QVariant(), 999); // no lesson at all
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 5);
        // Only the added rows are dated in April, so the date column, index 3, shows whether one
        // of them slipped in.
        for (int r = 0; r < 5; ++r)
            QVERIFY(!gridLine(Form4->DBGrid1, r)[3].endsWith(QStringLiteral(".04.2026"))); // no April row
        QVERIFY(h.boxes().boxes.empty());
    }

    void aStudentWithoutRowsKeepsTheCaption()
    {
        CourseFixture f;
        seedCourse(f);
        // Takes away the student's only journal row. The name in the caption comes with the
        // query's rows, so without any the designed caption has to stay.
        f.exec(QStringLiteral("DELETE FROM jurnal WHERE kod_student=18"));
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("анна")));
        Form4->Show();
        QVERIFY(Form4->Query1->Active());
        QCOMPARE(Form4->DBGrid1->RowCount(), 0);
        QCOMPARE(Form4->Caption(), FirstCaption);
        // The statement is still built for student 18, so the empty grid means no rows and not a
        // skipped query. value(2) gives an empty text if the list is too short.
        QCOMPARE(Form4->Query1->SQL->Lines().value(2), QStringLiteral("and(j.kod_student=18)"));
        // The first row arrives; the next activation finds the name.
        f.addJournal(18, QDate(2026, 3, 4), 5, 102);
        Form1->Show();
        Form4->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 1);
        QCOMPARE(Form4->Caption(), QStringLiteral("    Студент  -    Петрова Анна"));
    }

    void engineErrorIsReportedAndTheCaptionStays()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        // Dropped after the sign-in, which does not need the table, so the first activation of the
        // journal is where the error arises.
        f.exec(QStringLiteral("DROP TABLE jurnal"));
        Form4->Show();
        // The error does not keep the window from opening; it appears with its designed caption
        // and a closed query.
        QVERIFY(Form4->isVisible());
        QCOMPARE(h.errors().size(), 1);
        QVERIFY2(h.errors().first().contains(QStringLiteral("jurnal")), qPrintable(h.errors().first()));
        QCOMPARE(Form4->Caption(), FirstCaption);
        QVERIFY(!Form4->Query1->Active());
    }

    // The demo course studied through the windows: every journal row is listed with its
    // discipline, topic, kind, date and grade, ordered by discipline, topic, kind, date.
    void demoCourseJournal()
    {
        DemoCourse demo;
        // The demo comes with weeks of study; this run adds one grade to them.
        const auto graded = [&] {
            QSqlDatabase db = db::OpenStore(demo.root + QStringLiteral("/uchebnik.sqlite"), QStringLiteral("demo-graded"), false);
            QSqlQuery c(db);
            c.exec(QStringLiteral("select count(*) from jurnal where kod_student=1 and otmetka is not null"));
            return c.next() ? c.value(0).toInt() : -1;
        };
        // Read before the lessons are opened, since handing in the test writes a graded row. A
        // failed count gives -1, which cannot be mistaken for "no grades yet".
        const int gradedBefore = graded();
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("ivanov")));
        const int opened = StudyDemoCourse(h);
        // Guards the rest of the test: if the boxes were empty, the loops would do nothing and
        // still report no error.
        QVERIFY(opened > 5);
        QVERIFY2(h.errors().isEmpty(), qPrintable(h.errors().join(QLatin1Char('/'))));
        QVERIFY(Form4->isVisible());
        QCOMPARE(Form4->Caption(), QStringLiteral("    Студент  -    Иванов Иван Иванович"));

        // The expected lines, read from the store independently of the window's query.
        QSqlDatabase db = db::OpenStore(demo.root + QStringLiteral("/uchebnik.sqlite"), QStringLiteral("demo-journal"), false);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "select d.Disziplina, t.Tema, w.wid_dejat, j.data, j.otmetka, u.wid from jurnal j "
            "join urok u on u.n_uroka=j.nn_uroka join disciplina d on d.kod_disz=u.kod_disz "
            "join tema t on t.kod_tema=u.kod_tema join wid w on w.wid=u.wid where j.kod_student=1 order by j.data, j.rowid")));
        // The kind's code is kept beside the displayed cells because the journal sorts by the code
        // while the grid shows only the kind's name.
        struct Line {
            QStringList cells;
            int wid;
        };
        QList<Line> expected;
        while (q.next())
            expected.append({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              DateText(QDate::fromString(q.value(3).toString(), Qt::ISODate)),
                              q.value(4).isNull() ? QString() : q.value(4).toString()},
                             q.value(5).toInt()});
        // Counted from the journal alone, without joins. If it equals the number of joined rows,
        // no journal row was lost for want of a lesson, topic, discipline or kind.
        const int journalRows = [&] {
            QSqlQuery c(db);
            c.exec(QStringLiteral("select count(*) from jurnal where kod_student=1"));
            return c.next() ? c.value(0).toInt() : -1;
        }();
        QCOMPARE(int(expected.size()), journalRows); // every row of the demo's lessons is listed
        // The rows arrive by date, and a stable sort keeps that order among equals. Sorting by
        // discipline, topic and kind code therefore ends in the same order as the window's
        // statement, with date as the last key.
        std::stable_sort(expected.begin(), expected.end(), [](const Line& a, const Line& b) {
            if (a.cells[0] != b.cells[0])
                return a.cells[0] < b.cells[0];
            if (a.cells[1] != b.cells[1])
                return a.cells[1] < b.cells[1];
            return a.wid < b.wid;
        });
        QList<QStringList> lines;
        for (const Line& l : expected)
            lines << l.cells;
        QCOMPARE(gridLines(Form4->DBGrid1), lines);
        // One more graded row: the test handed in.
        QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QStringList& l) { return !l[4].isEmpty(); }),
                 gradedBefore + 1);
    }

    void gridRowsAreReadOnly()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        TDBGrid* g = Form4->DBGrid1;
        const QList<QStringList> before = gridLines(g);
        g->setFocus();
        // Aims at the grade in the second line: row index 1, column 4. The click makes that row
        // current, hence record 2, and is also the gesture that would open an editor.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 4)).center());
        QCOMPARE(Form4->Query1->RecNo(), 2);
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClicks(g, QStringLiteral("5"));
        QTest::keyClick(g, Qt::Key_Return);
        QTest::keyClick(g, Qt::Key_Down);
        // One Down from record 2 gives 3, so the keys typed before it did not move the current
        // row.
        QCOMPARE(Form4->Query1->RecNo(), 3);
        // A cell editor would be a QLineEdit inside the grid, so finding none shows that neither
        // the double click nor F2 opened one.
        QVERIFY(!g->findChild<QLineEdit*>()); // no cell editor opened
        QCOMPARE(gridLines(g), before);
        QCOMPARE(Form4->Query1->State(), TDataSetState::dsBrowse);
        // Asks the store itself: the two grades are the seeded 4 of student 17 and 5 of student
        // 18, so the typed 5 was written nowhere.
        QCOMPARE(f.value(QStringLiteral("select count(*) from jurnal where otmetka is not null")).toInt(), 2);
        QVERIFY(h.boxes().boxes.empty());
    }
};

// Under a display: the journal after studying the demo course, left open for a screenshot.
static int ShowDemoJournal(int seconds)
{
    SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // Declared before the harness for two reasons: the alias variable must be set when the program
    // starts, and the folder must outlive it.
    DemoCourse demo;
    TextbookHarness h;
    if (!h.signInAndOpen(QStringLiteral("ivanov")))
        return 2;
    StudyDemoCourse(h);
    for (int r = 0; r < Form4->DBGrid1->RowCount(); ++r)
        std::printf("%s\n", qPrintable(gridLine(Form4->DBGrid1, r).join(QStringLiteral(" | "))));
    std::printf("caption: %s\nerrors: %s\n", qPrintable(Form4->Caption()), qPrintable(h.errors().join(QStringLiteral("; "))));
    // When the output goes to a pipe it is buffered; flushing here makes the lines available
    // during the wait and not only at the end.
    std::fflush(stdout);
    // qWait keeps handling events, so the window goes on painting while it stays open. Text that
    // is no number gives 0 seconds.
    QTest::qWait(seconds * 1000);
    return 0;
}

int main(int argc, char** argv)
{
    // Runs ahead of the QApplication constructor, since process-wide settings of Qt may have to be
    // in place before the application object exists.
    PrepareProcess();
    QApplication app(argc, argv);
    // The tests close windows while the program should go on; by default Qt would quit once the
    // last visible one is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Needs exactly the option and a number, as in "--show-demo-journal 30" for half a minute. Any
    // other command line goes to the test runner unchanged.
    if (argc == 3 && QByteArray(argv[1]) == "--show-demo-journal")
        return ShowDemoJournal(QByteArray(argv[2]).toInt());
    TestUnit4 tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "test_unit4.moc"
