// The journal window: its statement, order, caption rules and read-only grid.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include "data/DataSet.h"
#include "data/DateText.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

#include <QHeaderView>
#include <QLineEdit>

namespace {

const QString StudentName = QStringLiteral("Иванов Иван Иванович");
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
    f.addLesson({.nn = 101, .nUroka = 101, .kodTema = 7, .kodDisz = 6, .wid = 1, .path = QStringLiteral("a\\1.htm")});
    f.addLesson({.nn = 102, .nUroka = 102, .kodTema = 7, .kodDisz = 6, .wid = 8, .path = QStringLiteral("t1")});
    f.addLesson({.nn = 103, .nUroka = 103, .kodTema = 8, .kodDisz = 6, .wid = 3, .path = QStringLiteral("a\\2.htm")});
    f.addLesson({.nn = 104, .nUroka = 104, .kodTema = 9, .kodDisz = 5, .wid = 1, .path = QStringLiteral("b\\1.htm")});
    f.addJournal(17, QDate(2026, 3, 2), QVariant(), 104);   // Информатика / Файлы
    f.addJournal(17, QDate(2026, 3, 5), 4, 102);            // Алгоритмы / Сортировка / Тест
    f.addJournal(17, QDate(2026, 3, 1), QVariant(), 101);   // Алгоритмы / Сортировка / Лекция
    f.addJournal(17, QDate(2026, 2, 27), QVariant(), 101);  // same lesson, earlier
    f.addJournal(17, QDate(2026, 3, 3), QVariant(), 103);   // Алгоритмы / Поиск
    f.addJournal(18, QDate(2026, 3, 4), 5, 102);            // another student's
}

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

} // namespace

class TestUnit4 : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(Form4->DBNavigator1->geometry(), QRect(0, 331, 700, 25));
        QCOMPARE(Form4->DBGrid1->geometry(), QRect(0, 0, 700, 331));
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
        const QList<int> widths{150, 200, 150, TDBGrid::DefaultColWidth, TDBGrid::DefaultColWidth};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(cols[i].FieldName, fields[i]);
            QCOMPARE(cols[i].Title, titles[i]);
            QCOMPARE(Form4->DBGrid1->horizontalHeader()->sectionSize(i), widths[i]);
            QCOMPARE(Form4->DBGrid1->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        }
        QCOMPARE(Form4->DBGrid1->horizontalHeader()->font().pixelSize(), 11);
    }

    void activationBuildsTheStatementAndListsTheRowsInOrder()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QVERIFY(Form4->isVisible());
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
        QTest::mouseClick(Form4->DBNavigator1->Button(TNavigateBtn::nbLast), Qt::LeftButton);
        QCOMPARE(Form4->Query1->RecNo(), 5);
        QCOMPARE(Form4->DBGrid1->CurrentLine(), 4);
        // A row written meanwhile appears when the student comes back.
        f.addJournal(17, QDate(2026, 3, 6), 5, 104);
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
        f.addLesson({.nn = 202, .nUroka = 202, .kodTema = 7, .kodDisz = 6, .wid = QVariant(), .path = QStringLiteral("y")});
        f.addLesson({.nn = 203, .nUroka = 103, .kodTema = 9, .kodDisz = 77, .wid = 1, .path = QStringLiteral("z")});
        f.addJournal(17, QDate(2026, 4, 1), QVariant(), 201);
        f.addJournal(17, QDate(2026, 4, 2), QVariant(), 202);
        f.addJournal(17, QDate(2026, 4, 3), QVariant(), 203); // no lesson has n_uroka 203
        f.addJournal(17, QDate(2026, 4, 4), QVariant(), 999); // no lesson at all
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
        Form4->Show();
        QCOMPARE(Form4->DBGrid1->RowCount(), 5);
        for (int r = 0; r < 5; ++r)
            QVERIFY(!gridLine(Form4->DBGrid1, r)[3].endsWith(QStringLiteral(".04.2026"))); // no April row
        QVERIFY(h.boxes().boxes.empty());
    }

    void aStudentWithoutRowsKeepsTheCaption()
    {
        CourseFixture f;
        seedCourse(f);
        f.exec(QStringLiteral("DELETE FROM jurnal WHERE kod_student=18"));
        TextbookHarness h;
        QVERIFY(h.signInAndOpen(QStringLiteral("анна")));
        Form4->Show();
        QVERIFY(Form4->Query1->Active());
        QCOMPARE(Form4->DBGrid1->RowCount(), 0);
        QCOMPARE(Form4->Caption(), FirstCaption);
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
        f.exec(QStringLiteral("DROP TABLE jurnal"));
        Form4->Show();
        QVERIFY(Form4->isVisible());
        QCOMPARE(h.errors().size(), 1);
        QVERIFY2(h.errors().first().contains(QStringLiteral("jurnal")), qPrintable(h.errors().first()));
        QCOMPARE(Form4->Caption(), FirstCaption);
        QVERIFY(!Form4->Query1->Active());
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
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 4)).center());
        QCOMPARE(Form4->Query1->RecNo(), 2);
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClicks(g, QStringLiteral("5"));
        QTest::keyClick(g, Qt::Key_Return);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(Form4->Query1->RecNo(), 3);
        QVERIFY(!g->findChild<QLineEdit*>()); // no cell editor opened
        QCOMPARE(gridLines(g), before);
        QCOMPARE(Form4->Query1->State(), TDataSetState::dsBrowse);
        QCOMPARE(f.value(QStringLiteral("select count(*) from jurnal where otmetka is not null")).toInt(), 2);
        QVERIFY(h.boxes().boxes.empty());
    }
};

UC_GUI_TEST_MAIN(TestUnit4)
#include "test_unit4.moc"
