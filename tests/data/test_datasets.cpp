// Query and table rules the windows rely on, on a course store.
#include "core/Errors.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "tests/support/CourseFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <cstdio>

namespace {

// Runs f and returns the message of the E it throws. An exception that is not an E passes through
// and fails the test, so naming EDatabaseError or EVariantError checks the type as well as the
// text.
template <class E = Exception, class F>
QString ErrorOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    // Empty text stands for "nothing was thrown", which is why tests that care about the refusal
    // but not its wording check that the result is not empty.
    return QString();
}

// Reads by zero-based row index and so leaves the current row alone. Nulls come out as empty text.
QStringList Column(TDataSet& ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << VarToStr(ds.Value(r, field));
    return out;
}

// Fills the board with four rows that get rowid 1 to 4 in this order. Tests reach them by rowid in
// the store, by zero-based index in MoveTo and Value, and by one-based RecNo, so q3 is rowid 3,
// index 2 and RecNo 3. Adding or reordering rows shifts the expected values in many tests.
void SeedBoard(CourseFixture& f)
{
    f.addQuestion(QStringLiteral("Иванов И.И."), QStringLiteral("O'Brien John"), QDate(2026, 12, 22), QStringLiteral("q1"));
    // The lower-case addressee tells case-sensitive filters from the others, and a2 is the one
    // answer on the seeded board.
    f.addQuestion(QStringLiteral("иванова А.А."), QStringLiteral("Петрова"), QDate(2026, 12, 21), QStringLiteral("q2"),
                  QStringLiteral("a2"));
    f.addQuestion(QStringLiteral("Петров П.П."), QStringLiteral("O'Brien Ann"), QDate(2026, 12, 22), QStringLiteral("q3"));
    // The sender has no apostrophe and so must stay out of the O'Brien filters, and the date is
    // shared with no other row.
    f.addQuestion(QStringLiteral("ИВАНОВ"), QStringLiteral("Obrien"), QDate(2007, 6, 12), QStringLiteral("q4"));
}

// Child process: opens the board table through the alias, prints how many rows it sees,
// stores one row with Komu = argv[2].
int ChildPost(const QString& komu)
{
    try {
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        // Counted before the insert, so the number shows what was committed when the child opened
        // the table.
        std::printf("%d\n", t.RecordCount());
        // Sends the count out before Post, which may wait for the other process's lock.
        std::fflush(stdout);
        t.Insert();
        t.SetFieldValue(QStringLiteral("Komu"), komu);
        t.Post();
        t.Close();
        db::CloseAll();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // The parent expects exit code 0, so any failure here reaches the test through the code,
        // with the reason on stderr.
        return 2;
    }
}

} // namespace

// Each test slot builds its own CourseFixture first and its data sets after it, so they are
// destroyed before the store they read and no rows pass from test to test. Changes are made
// through TQuery or TTable and then checked through the fixture's own reads, which do not depend
// on what the data set shows. Where the engines differ in wording or locking, f.server() picks the
// expectation.
class DataSetsTest : public QObject {
    Q_OBJECT
private slots:
    // Date text such as 22.12.2026 is written out in the filters and field values below, so the
    // locale is fixed and the machine's own does not matter.
    void initTestCase() { SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The locale is set for the whole process, not for one data set, so it is put back.
    void cleanupTestCase() { ResetDateTextLocale(); }

    // ---- queries

    void sqlChangeClosesAndClearsParams()
    {
        CourseFixture f;
        f.addSpec(1, QStringLiteral("А"));
        TQuery q;
        q.SQL->Add(QStringLiteral("select * from spec.db where kod_spec=:k"));
        q.SetParam(QStringLiteral("k"), 1);
        q.Open();
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 1);
        // The spies start after Open, so they count just what the change of SQL sends.
        QSignalSpy data(&q, &TDataSet::dataChanged);
        QSignalSpy state(&q, &TDataSet::stateChanged);
        // Even an empty line counts as a change of the SQL: it closes the query.
        q.SQL->Add(QString());
        QVERIFY(!q.Active());
        QCOMPARE(q.State(), TDataSetState::dsInactive);
        // Reading a field of a closed query gives null and raises nothing.
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("spec"))));
        QCOMPARE(data.count(), 1);
        QCOMPARE(state.count(), 1);
        // The value 1 set for k went with the old SQL, so the query cannot open until SetParam is
        // called again.
        QCOMPARE(ErrorOf<EDatabaseError>([&] { q.Open(); }), QStringLiteral("No value for parameter 'k'"));
    }

    void emptyResultHasNoCurrentRow()
    {
        CourseFixture f;
        TQuery q;
        q.SQL->Add(QStringLiteral("select * from tema.db"));
        q.SQL->Add(QStringLiteral("where kod_disz=5"));
        q.Open();
        QVERIFY(q.Active());
        QVERIFY(q.IsEmpty());
        // Rows are numbered from one, so 0 means that there is no current row.
        QCOMPARE(q.RecNo(), 0);
        QVERIFY(q.Eof() && q.Bof());
        // A field that exists reads as null when there is no row, but an unknown name is still an
        // error, as the next check shows.
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("Kod_tema"))));
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("tema"))));
        QCOMPARE(ErrorOf<EDatabaseError>([&] { q.FieldValues(QStringLiteral("nofield")); }),
                 QStringLiteral("Field 'nofield' not found"));
        // Once the query has an object name, its messages start with it, which tells several
        // queries on one window apart.
        q.setObjectName(QStringLiteral("Query4"));
        QCOMPARE(ErrorOf<EDatabaseError>([&] { q.FieldValues(QStringLiteral("nofield")); }),
                 QStringLiteral("Query4: Field 'nofield' not found"));
    }

    void reopenShowsNewResultFromFirstRow()
    {
        CourseFixture f;
        f.addTopic(1, QStringLiteral("Один"), 5);
        f.addTopic(2, QStringLiteral("Два"), 5);
        TQuery q;
        q.SQL->Add(QStringLiteral("select * from tema.db where kod_disz=5"));
        q.Open();
        q.Next();
        QCOMPARE(q.RecNo(), 2);
        f.addTopic(3, QStringLiteral("Три"), 5);
        q.Open(); // already open: nothing happens
        // The third topic is in the store by now, but an open query keeps the rows it read.
        QCOMPARE(q.RecordCount(), 2);
        // The text put back is the same. Clearing it closes the query, and that is what makes the
        // next Open run it again.
        q.SQL->Clear();
        q.SQL->Add(QStringLiteral("select * from tema.db where kod_disz=5"));
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        // The query stood on row 2 before. Reopening does not keep the place.
        QCOMPARE(q.RecNo(), 1);
        QCOMPARE(q.FieldValues(QStringLiteral("Tema")).toString(), QStringLiteral("Один"));
    }

    // In a select * join, a name that several tables share reads the first table's column.
    void firstDuplicateColumnWins()
    {
        CourseFixture f;
        f.addKind(1, QStringLiteral("Лекция"));
        // Neither kind has code 3, the one the lesson carries, so the value read shows which
        // table's column was taken.
        f.addKind(8, QStringLiteral("Тест"));
        f.addLesson(400, 400, 0, 5, 3, QStringLiteral("ref.htm"));
        TQuery q;
        q.SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
        // The condition does not tie the two tables together, so the one lesson pairs with both
        // kinds and gives two rows.
        q.SQL->Add(QStringLiteral("where kod_tema=0"));
        q.Open();
        QCOMPARE(q.RecordCount(), 2);
        // Both columns stay in the list of names. Reading by name is what settles on the first.
        QCOMPARE(q.FieldNames().count(QStringLiteral("wid")), 2);
        for (q.First(); !q.Eof(); q.Next())
            QCOMPARE(q.FieldValues(QStringLiteral("WID")), QVariant(3));
        // A column that only the second table has is still reached by its name.
        QCOMPARE(Column(q, QStringLiteral("wid_dejat")), (QStringList{"Лекция", "Тест"}));
    }

    void fieldTypes()
    {
        CourseFixture f;
        // The grade is null here, so the row serves both the typed reads and the null checks.
        f.addJournal(17, QDate(2026, 12, 22), QVariant(), 305);
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio) values (1, '')"));
        TQuery q;
        q.SQL->Add(QStringLiteral("select * from jurnal.db"));
        q.Open();
        QCOMPARE(q.FieldValues(QStringLiteral("data")).typeId(), int(QMetaType::QDate));
        QCOMPARE(q.FieldValues(QStringLiteral("data")).toDate(), QDate(2026, 12, 22));
        QCOMPARE(q.FieldValues(QStringLiteral("kod_student")).typeId(), int(QMetaType::Int));
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("otmetka"))));
        // A null does not quietly become 0: the conversion raises, so callers have to test for
        // null first.
        QCOMPARE(ErrorOf<EVariantError>([&] { VarToInt(q.FieldValues(QStringLiteral("otmetka"))); }),
                 QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
        q.SQL->Clear();
        q.SQL->Add(QStringLiteral("select fio from fio_student"));
        q.Open();
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("fio")))); // empty text reads as null
    }

    void execSqlErrorsCarryEngineText()
    {
        CourseFixture f;
        // The sign-in is done by the query itself: selecting by the password hash ties the session
        // to the student.
        if (f.server()) {
            // A visit on the server names the student signed in on the session.
            f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("secret"));
            TQuery in;
            in.SQL->Add(QStringLiteral("select f.fio from fio_student f where f.pas=:pas"));
            in.SetParam(QStringLiteral("pas"), f.hashOf(QStringLiteral("secret")));
            in.Open();
        }
        // The drop comes after the sign-in. A server store is checked as a whole when its
        // connection first opens, as missingTable shows, and the error wanted here is the one from
        // the insert.
        f.exec(QStringLiteral("drop table jurnal"));
        TQuery q;
        // The statement is built in pieces and names the table as jurnal.db, yet the engine's
        // message must speak of plain jurnal.
        q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
        q.SQL->Add(QStringLiteral(" values (17,'22.12.2026'"));
        q.SQL->Add(QStringLiteral(",305)"));
        // On the server the course's missing table also names the command that makes it.
        const QStringList lines = ErrorOf<EDatabaseError>([&] { q.ExecSQL(); }).split(QLatin1Char('\n'));
        // The engine's own text is the last line on both stores, so it can be compared without
        // regard to any line before it.
        QCOMPARE(lines.last(),
                 f.server() ? QStringLiteral("relation \"jurnal\" does not exist") : QStringLiteral("no such table: jurnal"));
        // Two-way check: on the server there must be exactly two lines with the command in the
        // first, and on the local store that must not be so.
        QCOMPARE(lines.size() == 2 && lines.first().contains(QLatin1String("uchebnik-admin init --server")), f.server());
    }

    // Lookup lists reach rows that share a key through the first of them.
    void locateFindsFirstOfDuplicates()
    {
        CourseFixture f;
        f.addTeacher(QStringLiteral("Сидоров"));
        f.addTeacher(QStringLiteral("Кузнецова"));
        f.addTeacher(QStringLiteral("Кузнецова"));
        TQuery q;
        // The rowid is selected as n so that the two equal names can be told apart.
        q.SQL->Add(QStringLiteral("select rowid as n, fio_uch from fio_uch.db"));
        q.Open();
        // The field name may be in any case, but the value may not: the lower-case name below is
        // not found.
        QVERIFY(q.Locate(QStringLiteral("FIO_UCH"), QStringLiteral("Кузнецова")));
        QCOMPARE(q.RecNo(), 2);
        QVERIFY(!q.Locate(QStringLiteral("fio_uch"), QStringLiteral("кузнецова")));
        // A Locate that finds nothing leaves the current row where it was.
        QCOMPARE(q.RecNo(), 2);
        // The text "3" finds the integer 3, so a key may be given as text.
        QVERIFY(q.Locate(QStringLiteral("n"), QStringLiteral("3")));
        QCOMPARE(q.RecNo(), 3);
    }

    void navigationSignals()
    {
        CourseFixture f;
        f.addSpec(1, QStringLiteral("А"));
        f.addSpec(2, QStringLiteral("Б"));
        TQuery q;
        TDataSource ds;
        // Linked before the spies exist, so the signal that linking itself sends is not counted.
        ds.SetDataSet(&q);
        QSignalSpy data(&ds, &TDataSource::dataChanged);
        QSignalSpy record(&ds, &TDataSource::recordChanged);
        QSignalSpy state(&ds, &TDataSource::stateChanged);
        q.SQL->Add(QStringLiteral("select * from spec.db"));
        q.Open();
        // Opening sends one signal of each sort through the source.
        QCOMPARE(data.count(), 1);
        QCOMPARE(record.count(), 1);
        QCOMPARE(state.count(), 1);
        q.Next();
        QCOMPARE(record.count(), 2);
        // The second Next changes no row and sends no recordChanged, yet it is what makes Eof
        // true, which loops over the rows rely on.
        q.Next(); // at the end: no move
        QCOMPARE(record.count(), 2);
        QVERIFY(q.Eof());
        QCOMPARE(data.count(), 1);
        TQuery other;
        // Swapping the data set counts as new data for whoever listens to the source, even though
        // the new one is closed.
        ds.SetDataSet(&other);
        QCOMPARE(data.count(), 2);
        // Closing sends dataChanged from the query, so an unchanged count proves that the source
        // has let go of it.
        q.Close();
        QCOMPARE(data.count(), 2); // no longer forwarded
    }

    // ---- the live table

    void tableNames_data()
    {
        // The three spellings must reach the same table: the .db ending and the case of the name
        // do not matter.
        QTest::addColumn<QString>("name");
        QTest::newRow("file name") << QStringLiteral("Woprosi.db");
        QTest::newRow("upper case") << QStringLiteral("WOPROSI.DB");
        QTest::newRow("bare") << QStringLiteral("woprosi");
    }

    void tableNames()
    {
        QFETCH(QString, name);
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = name;
        t.Open();
        // A freshly opened table browses, standing on its first row.
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(t.FieldValues(QStringLiteral("komu")).toString(), QStringLiteral("Иванов И.И."));
        QCOMPARE(t.FieldValues(QStringLiteral("data")), QVariant(QDate(2026, 12, 22)));
        // The first seeded question has no answer, and that reads as null.
        QVERIFY(VarIsNull(t.FieldValues(QStringLiteral("Otwet"))));
    }

    void missingTable()
    {
        CourseFixture f;
        // Dropped before the table opens, so the error comes from Open and not from a later read.
        f.exec(QStringLiteral("drop table Woprosi"));
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        const QString text = ErrorOf<EDatabaseError>([&] { t.Open(); });
        // The server's schema is checked as a whole when the connection is first opened:
        // the table is named with what to run.
        if (f.server())
            QVERIFY2(text.contains(QLatin1String("uchebnik-admin init --server CONNINFO"))
                         && text.endsWith(QLatin1String("\nMissing: woprosi")),
                     qPrintable(text));
        else
            QCOMPARE(text, QStringLiteral("no such table: Woprosi"));
        // A failed Open leaves the table closed, not half open.
        QVERIFY(!t.Active());
    }

    void insertAndPost()
    {
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        QSignalSpy state(&t, &TDataSet::stateChanged);
        QSignalSpy record(&t, &TDataSet::recordChanged);
        t.Insert();
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QCOMPARE(state.count(), 1);
        // The new row is counted and stands last, as number 5, before anything is in the store.
        QCOMPARE(t.RecordCount(), 5);
        QCOMPARE(t.RecNo(), 5);
        QVERIFY(VarIsNull(t.FieldValues(QStringLiteral("Komu"))));
        // Insert itself moves the current row and signals it, so the count is taken afresh here,
        // and one more is expected for the field write.
        const int records = record.count();
        t.SetFieldValue(QStringLiteral("komu"), QStringLiteral("Сидоров"));
        QCOMPARE(record.count(), records + 1);
        t.SetFieldValue(QStringLiteral("Wopros"), QStringLiteral("{\\rtf1 Вопрос}"));
        t.SetFieldValue(QStringLiteral("data"), QDate(2026, 12, 23));
        QVERIFY(t.Modified());
        t.Post();
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        // One change into dsInsert and one back to dsBrowse. Setting fields between them must add
        // none.
        QCOMPARE(state.count(), 2);
        QCOMPARE(t.RecNo(), 5);
        // Read through the fixture, so this is what the store holds and not what the table
        // remembers.
        const auto rows = f.rows(QStringLiteral("select Komu, Ot_kogo, Data, Wopros from Woprosi where rowid=5"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("Сидоров"));
        // A field that was never set goes to the store as null, not as empty text.
        QVERIFY(rows[0][1].isNull());
        // Dates are stored in ISO order whatever form they were given in: the QDate here, and the
        // text 24.12.2026 below, which becomes 2026-12-24.
        QCOMPARE(rows[0][2].toString(), QStringLiteral("2026-12-23"));
        QCOMPARE(rows[0][3].toString(), QStringLiteral("{\\rtf1 Вопрос}"));
        // Then an edit of that row, with date text for the date field.
        t.Edit();
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        t.SetFieldValue(QStringLiteral("Data"), QStringLiteral("24.12.2026"));
        t.SetFieldValue(QStringLiteral("Otwet"), QStringLiteral("Ответ"));
        t.Post();
        QCOMPARE(f.value(QStringLiteral("select Data from Woprosi where rowid=5")).toString(), QStringLiteral("2026-12-24"));
        QCOMPARE(f.value(QStringLiteral("select Otwet from Woprosi where rowid=5")).toString(), QStringLiteral("Ответ"));
        // Still five: the edit updated the posted row and did not add another.
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 5);
    }

    void writingOutsideEditIsAnError()
    {
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        QVERIFY(!ErrorOf<EDatabaseError>([&] { t.Insert(); }).isEmpty()); // closed
        t.Open();
        // While browsing, a write to a field is refused, so a change cannot start without Edit or
        // Insert.
        QVERIFY(!ErrorOf<EDatabaseError>([&] { t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("x")); }).isEmpty());
        t.Edit();
        QCOMPARE(ErrorOf<EDatabaseError>([&] { t.SetFieldValue(QStringLiteral("nofield"), 1); }),
                 QStringLiteral("Field 'nofield' not found"));
        t.Post(); // nothing changed: nothing stored, browsing again
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        t.Post(); // browsing: nothing to do
    }

    void editRules()
    {
        CourseFixture f;
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        QVERIFY(t.IsEmpty());
        // Code that simply calls Edit on an empty table therefore gets a row to fill in.
        t.Edit(); // no rows: an insert
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QCOMPARE(t.RecordCount(), 1);
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Первый"));
        t.Edit(); // inserting: nothing happens
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("Первый"));
        t.Post();
        t.Edit();
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Второй"));
        t.Edit(); // editing: nothing happens, the change stays
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("Второй"));
        t.Cancel();
        // Cancel goes back to the posted value, not to an empty row.
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("Первый"));
        // The repeated Edit calls added nothing: the single insert is the one row.
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 1);
    }

    // Leaving a row being edited or inserted stores it when changed, drops it otherwise.
    void leavingARow_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("storedRows");
        QTest::addColumn<QString>("firstKomu");
        const QString orig = QStringLiteral("Иванов И.И.");
        // Four ways of leaving, each with an inserted or edited row and with or without a change,
        // give 16 cases. Five stored rows are expected after a changed insert and four otherwise,
        // and the first addressee becomes the new one just when row 1 was edited and changed.
        for (const char* how : {"move", "insert", "refresh", "filter"}) {
            const QString h = QString::fromLatin1(how);
            QTest::addRow("inserted, changed, %s", how) << true << true << h << 5 << orig;
            QTest::addRow("inserted, unchanged, %s", how) << true << false << h << 4 << orig;
            QTest::addRow("edited, changed, %s", how) << false << true << h << 4 << QStringLiteral("Новый");
            QTest::addRow("edited, unchanged, %s", how) << false << false << h << 4 << orig;
        }
        // Close is the exception to the rule above: it drops even a changed row, so the store
        // stays at four rows with the first name as it was.
        QTest::addRow("inserted, changed, close") << true << true << QStringLiteral("close") << 4 << orig;
        QTest::addRow("edited, changed, close") << false << true << QStringLiteral("close") << 4 << orig;
    }

    void leavingARow()
    {
        QFETCH(bool, insert);
        QFETCH(bool, change);
        QFETCH(QString, how);
        QFETCH(int, storedRows);
        QFETCH(QString, firstKomu);
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        // The inserted row stands last, and the edited one is the first, which is why the checks
        // below look at rowid 1 for an edit and at the count for an insert.
        if (insert) {
            t.Insert();
        } else {
            t.First();
            t.Edit();
        }
        if (change)
            t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Новый"));
        // MoveTo takes a zero-based index: 1 after an insert gives RecNo 2, and 2 after an edit
        // gives RecNo 3, so the target is never the row being left.
        if (how == QLatin1String("move"))
            t.MoveTo(insert ? 1 : 2);
        else if (how == QLatin1String("insert"))
            t.Insert();
        else if (how == QLatin1String("refresh"))
            t.Refresh();
        else if (how == QLatin1String("filter"))
            t.SetFiltered(true);
        else
            t.Close();
        // Checked while the table is still in use: the row must be in the store as soon as it is
        // left.
        QCOMPARE(f.count(QStringLiteral("Woprosi")), storedRows);
        QCOMPARE(f.value(QStringLiteral("select Komu from Woprosi where rowid=1")).toString(), firstKomu);
        // After "insert" the table is already in a second insert with one row more, and after
        // "close" it has no rows to count. With "filter" the filter text is empty, so no row is
        // hidden.
        if (how != QLatin1String("close") && how != QLatin1String("insert")) {
            QCOMPARE(t.State(), TDataSetState::dsBrowse);
            QCOMPARE(t.RecordCount(), storedRows);
        }
        if (how == QLatin1String("move"))
            QCOMPARE(t.RecNo(), insert ? 2 : 3);
        if (how == QLatin1String("close"))
            QVERIFY(!t.Active());
    }

    // A Post the store refuses raises the engine's text and keeps the row in its state.
    void failingPostKeepsRow()
    {
        CourseFixture f;
        SeedBoard(f);
        // The refusal is made inside the store by a trigger, so the error takes the same path as a
        // real one. One server trigger covers insert and update, while the local store needs one
        // for each.
        if (f.server()) {
            f.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                  "if new.komu = 'нельзя' then raise exception 'refused by the store'; end if; "
                                  "return new; end $$"));
            f.exec(QStringLiteral("create trigger refuse before insert or update on woprosi "
                                  "for each row execute function refuse()"));
        } else {
            f.exec(QStringLiteral("create trigger refuse before insert on Woprosi when new.Komu = 'нельзя' "
                                  "begin select raise(abort, 'refused by the store'); end"));
            f.exec(QStringLiteral("create trigger refuse2 before update on Woprosi when new.Komu = 'нельзя' "
                                  "begin select raise(abort, 'refused by the store'); end"));
        }
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        t.Insert();
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("нельзя"));
        t.SetFieldValue(QStringLiteral("Wopros"), QStringLiteral("текст"));
        // The text must arrive exactly as the trigger raised it, with nothing added.
        QCOMPARE(ErrorOf<EDatabaseError>([&] { t.Post(); }), QStringLiteral("refused by the store"));
        // The state, the position and the typed text all survive, so the user can correct the row
        // and post again.
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QCOMPARE(t.RecNo(), 5);
        QCOMPARE(t.FieldValues(QStringLiteral("Wopros")).toString(), QStringLiteral("текст"));
        // Leaving the row tries to store it: refused again, the row stays current.
        QVERIFY(!ErrorOf<EDatabaseError>([&] { t.MoveTo(0); }).isEmpty());
        QCOMPARE(t.RecNo(), 5);
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        // Correcting one field is enough: the same pending row goes in, and the count of five
        // shows that the refused attempts left nothing behind.
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("можно"));
        t.Post();
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 5);
        // The same for an edit.
        t.First();
        t.Edit();
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("нельзя"));
        QCOMPARE(ErrorOf<EDatabaseError>([&] { t.Post(); }), QStringLiteral("refused by the store"));
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        // The refused value stays in view during the edit. Only Cancel brings back the stored one.
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("нельзя"));
        t.Cancel();
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("Иванов И.И."));
    }

    // Rows written by another connection appear on Refresh and on reopening.
    void refreshSeesOtherWriters()
    {
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        // Index 2 is the third row. Being away from the start, it shows whether Refresh keeps the
        // place.
        t.MoveTo(2);
        f.addQuestion(QStringLiteral("Извне"), QString(), QDate(2026, 12, 25), QStringLiteral("q5"));
        // An open table does not see the new row until it is asked to read again.
        QCOMPARE(t.RecordCount(), 4);
        t.Refresh();
        QCOMPARE(t.RecordCount(), 5);
        QCOMPARE(t.RecNo(), 3); // still on the same row
        // Of the five rows the first goes, so after reopening there are four and the second seeded
        // row leads.
        f.exec(QStringLiteral("delete from Woprosi where rowid=1"));
        t.Close();
        t.Open();
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(t.FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("иванова А.А."));
    }

    // Two program copies on one store: a writer waits for the other's lock, and each sees
    // the other's rows after reopening.
    void twoProcessesOnOneStore()
    {
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        t.Insert();
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Из теста"));
        // Posted before the lock is taken, so the child can already count this row.
        t.Post();

        QSqlDatabase lock = f.db();
        QSqlQuery q(lock);
        // Both locks hold back writers but not readers, so the child can open and count the table
        // and is stopped at its insert. On the local store IMMEDIATE takes the write lock at once
        // instead of at the first write.
        if (f.server())
            QVERIFY(q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("LOCK TABLE woprosi IN EXCLUSIVE MODE")));
        else
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        // Not committed yet, so the child must not count this row.
        QVERIFY(q.exec(QStringLiteral("insert into Woprosi (Komu) values ('Под замком')")));
        QProcess child;
        // Starts this same program again. main sees --child-post and runs ChildPost in place of
        // the tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-post"), QStringLiteral("Из копии")});
        QVERIFY(child.waitForStarted());
        // Still running after 700 ms means that it waits. Had the lock made it fail, it would have
        // ended by now.
        QVERIFY(!child.waitForFinished(700)); // waits for the lock instead of failing
        // The commit lets the lock go, and the child's insert can then finish.
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        // Four seeded rows and the one posted above. The locked row is missing because it was not
        // committed when the child read.
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("5")); // saw our posted row
        // The store holds seven rows by now, but this table shows its five until it is reopened.
        QCOMPARE(t.RecordCount(), 5);
        t.Close();
        t.Open();
        // Skips the four seeded rows. The rest come in the order they were stored: the child's row
        // follows the one it waited for.
        QCOMPARE(Column(t, QStringLiteral("Komu")).mid(4),
                 (QStringList{"Из теста", "Под замком", "Из копии"}));
    }

    // Two tables on two connections to one store. An edit is stored only while the row
    // in the store still holds what this table read; otherwise nothing is overwritten and
    // the table shows the stored row (or loses a deleted one) and says so.
    void conditionalStore_data()
    {
        QTest::addColumn<QString>("other"); // what the other connection does meanwhile
        QTest::addColumn<QString>("leave");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("gone");
        // Every kind of interference is tried with both an explicit Post and a move, since leaving
        // a row stores it as well.
        for (const char* leave : {"post", "move"}) {
            QTest::addRow("nothing, %s", leave) << "nothing" << leave << true << false;
            QTest::addRow("another row changed, %s", leave) << "other row" << leave << true << false;
            QTest::addRow("same row changed, %s", leave) << "same row" << leave << false << false;
            QTest::addRow("same row deleted, %s", leave) << "delete" << leave << false << true;
        }
    }
    void conditionalStore()
    {
        QFETCH(QString, other);
        QFETCH(QString, leave);
        QFETCH(bool, stored);
        QFETCH(bool, gone);
        CourseFixture f;
        SeedBoard(f);
        // Two aliases with the same store behind them give each table its own connection.
        f.writeAliasText((f.aliasSection(QStringLiteral("ZUR_MELA")) + f.aliasSection(QStringLiteral("SECOND"))).toUtf8());
        TTable mine, theirs;
        mine.TableName = theirs.TableName = QStringLiteral("Woprosi.db");
        theirs.DatabaseName = QStringLiteral("SECOND");
        // Guards the test itself: on a shared connection the second table would not stand for
        // another workstation.
        QVERIFY(db::Connection(mine.DatabaseName).connectionName() != db::Connection(theirs.DatabaseName).connectionName());
        mine.Open();
        theirs.Open();
        QSignalSpy told(&mine, &TTable::rowChangedInStore);
        mine.MoveTo(2); // q3, unanswered
        mine.Edit();
        mine.SetFieldValue(QStringLiteral("Otwet"), QStringLiteral("мой"));

        if (other == QLatin1String("delete")) {
            // The deletion goes through the fixture, so neither table knows of it.
            f.exec(QStringLiteral("delete from Woprosi where rowid=3"));
        } else if (other != QLatin1String("nothing")) {
            // Index 2 is the row being edited here, and index 0 is a row that must not disturb the
            // edit.
            theirs.MoveTo(other == QLatin1String("same row") ? 2 : 0);
            theirs.Edit();
            theirs.SetFieldValue(QStringLiteral("Otwet"), QStringLiteral("их"));
            theirs.SetFieldValue(QStringLiteral("Data"), QDate(2026, 12, 30));
            theirs.Post();
        }
        // Taken after the other writer and before this table stores, so a refused store must leave
        // exactly this.
        const QList<QVariantList> before = f.rows(QStringLiteral("select rowid, * from Woprosi order by rowid"));

        if (leave == QLatin1String("post"))
            mine.Post();
        else
            mine.MoveTo(3);

        // The edit is over in every case. When it is not stored, the typed answer is dropped and
        // not kept pending.
        QCOMPARE(mine.State(), TDataSetState::dsBrowse);
        const QList<QVariantList> after = f.rows(QStringLiteral("select rowid, * from Woprosi order by rowid"));
        if (stored) {
            QCOMPARE(told.count(), 0);
            QCOMPARE(f.value(QStringLiteral("select Otwet from Woprosi where rowid=3")).toString(), QStringLiteral("мой"));
            QCOMPARE(after.size(), before.size());
            return;
        }
        QCOMPARE(told.count(), 1);
        // The argument tells the window which message to show: true when the row was deleted,
        // false when it was changed.
        QCOMPARE(told[0][0].toBool(), gone);
        QCOMPARE(after, before); // nothing overwritten
        // The table shows the stored row, and has moved where asked.
        QCOMPARE(Column(mine, QStringLiteral("Wopros")),
                 gone ? (QStringList{"q1", "q2", "q4"}) : (QStringList{"q1", "q2", "q3", "q4"}));
        // With row 3 deleted, index 2 holds q4, which has no answer. Otherwise it is q3 with the
        // other writer's answer.
        QCOMPARE(VarToStr(mine.Value(2, QStringLiteral("Otwet"))), gone ? QStringLiteral("") : QStringLiteral("их"));
        if (!gone)
            QCOMPARE(mine.Value(2, QStringLiteral("Data")).toDate(), QDate(2026, 12, 30));
        // After a Post the table stays on q3, or on q4 when q3 is gone and q4 has moved up into
        // its place. After a move it is on q4, the row that was asked for, although its index
        // changes when q3 is deleted.
        QCOMPARE(VarToStr(mine.FieldValues(QStringLiteral("Wopros"))),
                 leave == QLatin1String("move") || gone ? QStringLiteral("q4") : QStringLiteral("q3"));
        // A new edit starts from the stored row and is stored.
        mine.Locate(QStringLiteral("Wopros"), QStringLiteral("q2"));
        mine.Edit();
        mine.SetFieldValue(QStringLiteral("Otwet"), QStringLiteral("снова"));
        mine.Post();
        QCOMPARE(f.value(QStringLiteral("select Otwet from Woprosi where rowid=2")).toString(), QStringLiteral("снова"));
        // Still one: an ordinary store after a conflict must not raise the signal again.
        QCOMPARE(told.count(), 1);
    }

    // Values the table shows differently from how the store holds them (empty text,
    // a date with a time, a number in a text field) are no change by another writer;
    // nor are this table's own stores.
    void conditionalStoreHasNoFalseAlarms()
    {
        CourseFixture f;
        // Written as plain SQL, so the values reach the store without passing through the table:
        // empty texts, the number 17 as a sender and a date with a time.
        f.exec(QStringLiteral("insert into Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) "
                              "values ('', 17, '2026-12-22 10:30:00', 'q', '')"));
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        QSignalSpy told(&t, &TTable::rowChangedInStore);
        QVERIFY(VarIsNull(t.FieldValues(QStringLiteral("Otwet"))));
        // The time is not shown. Comparing the stored row with this shown date would look like a
        // change by someone else, and that must not happen.
        QCOMPARE(t.FieldValues(QStringLiteral("Data")).toDate(), QDate(2026, 12, 22));
        // The second pass edits the row that the first one stored, so the table has to take its
        // own last store as the state to compare with.
        for (const QString& answer : {QStringLiteral("первый"), QStringLiteral("второй")}) {
            t.Edit();
            t.SetFieldValue(QStringLiteral("Otwet"), answer);
            t.Post();
            QCOMPARE(f.value(QStringLiteral("select Otwet from Woprosi")).toString(), answer);
        }
        t.Insert();
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("новый"));
        t.Post();
        // Edits the new row without reopening, so after an insert the table must know what the
        // store now holds for it.
        t.Edit();
        t.SetFieldValue(QStringLiteral("Data"), QDate(2026, 12, 23));
        t.MoveTo(0);
        QCOMPARE(f.value(QStringLiteral("select Data from Woprosi where Komu='новый'")).toString(), QStringLiteral("2026-12-23"));
        QCOMPARE(told.count(), 0);
    }

    // ---- filters

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("komu");
        // The options are bit flags kept in an int, so 0 is a case-sensitive filter and two flags
        // can be joined with |, as in a row below.
        const int ci = int(TFilterOption::foCaseInsensitive);
        QTest::newRow("prefix, any case, Cyrillic") << QStringLiteral("komu='Ив*'") << ci
                                                    << QStringList{"Иванов И.И.", "иванова А.А.", "ИВАНОВ"};
        QTest::newRow("prefix, case-sensitive") << QStringLiteral("komu='Ив*'") << 0 << QStringList{"Иванов И.И."};
        // Inside a literal '' stands for one apostrophe, so this looks for O'Brien. Obrien without
        // it is left out.
        QTest::newRow("doubled quote is a quote") << QStringLiteral("Ot_kogo='O''Brien*'") << ci
                                                  << QStringList{"Иванов И.И.", "Петров П.П."};
        QTest::newRow("two conditions") << QStringLiteral("komu='ив*' and Ot_kogo='O''Brien*'") << ci
                                        << QStringList{"Иванов И.И."};
        // The date field is compared with text in the Russian form fixed in initTestCase.
        QTest::newRow("date text") << QStringLiteral("Data='22.12.2026'") << ci << QStringList{"Иванов И.И.", "Петров П.П."};
        QTest::newRow("all three") << QStringLiteral("komu='и*' and Ot_kogo='O''Brien*' and Data='22.12.2026'") << ci
                                   << QStringList{"Иванов И.И."};
        // The prefix alone matches three addressees, and the date leaves one of them.
        QTest::newRow("board start date") << QStringLiteral("komu='ИВ*' and Data='12.06.2007'") << ci << QStringList{"ИВАНОВ"};
        QTest::newRow("whole value") << QStringLiteral("komu='петров п.п.'") << ci << QStringList{"Петров П.П."};
        // Without a star the whole value must match, so the bare surname does not find the row
        // with initials.
        QTest::newRow("no prefix without *") << QStringLiteral("komu='Петров'") << ci << QStringList{};
        // With foNoPartialCompare the star is an ordinary character, and no addressee contains
        // one.
        QTest::newRow("star kept without partial compare")
            << QStringLiteral("komu='Ив*'") << (ci | int(TFilterOption::foNoPartialCompare)) << QStringList{};
        QTest::newRow("empty filter") << QString() << ci << QStringList{"Иванов И.И.", "иванова А.А.", "Петров П.П.", "ИВАНОВ"};
        // The parentheses pick two rows, one by its name and one by its answer a2. The "not" then
        // removes the one dated 22.12.2026.
        QTest::newRow("or, not, parentheses") << QStringLiteral("(komu='Петров*' or Otwet='a2') and not Data='22.12.2026'")
                                              << ci << QStringList{"иванова А.А."};
    }

    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(int, options);
        QFETCH(QStringList, komu);
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.FilterOptions = options;
        t.Open();
        // Setting the text does nothing while the table is not filtered. SetFiltered(true) applies
        // it.
        t.Filter = filter;
        t.SetFiltered(true);
        QCOMPARE(Column(t, QStringLiteral("Komu")), komu);
        // The filtered table stands on its first row, or on none, with RecNo 0, when nothing
        // matches.
        QCOMPARE(t.RecNo(), komu.isEmpty() ? 0 : 1);
        t.SetFiltered(false);
        QCOMPARE(t.RecordCount(), 4);
        // Filtered before opening: applied on Open.
        t.Close();
        // The filter text outlives Close, and switching the filter on while the table is closed
        // takes effect at the next Open.
        t.SetFiltered(true);
        t.Open();
        QCOMPARE(Column(t, QStringLiteral("Komu")), komu);
    }

    void filterFollowsTyping()
    {
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.FilterOptions = int(TFilterOption::foCaseInsensitive);
        t.Open();
        QSignalSpy data(&t, &TDataSet::dataChanged);
        t.SetFilter(QStringLiteral("komu='П*'")); // not filtered yet: nothing changes
        QCOMPARE(t.RecordCount(), 4);
        t.SetFiltered(true);
        QCOMPARE(t.RecordCount(), 1);
        // While filtered, a new text is applied at once, as when the user types into a search box.
        t.SetFilter(QStringLiteral("komu='И*'"));
        QCOMPARE(t.RecordCount(), 3);
        t.SetFilter(QStringLiteral("komu='Ив*'"));
        QCOMPARE(t.RecordCount(), 3);
        // The space before the star drops the addressee written as one word in capitals, so one
        // row is left of three.
        t.SetFilter(QStringLiteral("komu='Иванов *'"));
        QCOMPARE(t.RecordCount(), 1);
        // One for switching the filter on and one for each of the three new texts. The text set
        // before filtering sent none, and the third text sent one even though the count stayed at
        // three.
        QCOMPARE(data.count(), 4);
        // A new question posted while filtered is stored even if the filter hides it later.
        t.Insert();
        t.SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Сидоров"));
        // Applying the new filter leaves the row being inserted, which stores it first. It is then
        // found by the filter like any other row.
        t.SetFilter(QStringLiteral("komu='С*'"));
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 5);
        QCOMPARE(Column(t, QStringLiteral("Komu")), QStringList{"Сидоров"});
    }

    void malformedFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("no literal") << QStringLiteral("komu=");
        QTest::newRow("no operator") << QStringLiteral("komu 'x'");
        QTest::newRow("dangling and") << QStringLiteral("komu='x' and");
        QTest::newRow("unknown field") << QStringLiteral("nofield='x'");
        QTest::newRow("unterminated") << QStringLiteral("komu='x");
        QTest::newRow("open parenthesis") << QStringLiteral("(komu='x'");
        // A field can be compared with a literal, not with another field.
        QTest::newRow("two fields") << QStringLiteral("komu=Ot_kogo");
    }

    void malformedFilter()
    {
        QFETCH(QString, filter);
        CourseFixture f;
        SeedBoard(f);
        TTable t;
        t.TableName = QStringLiteral("Woprosi.db");
        t.Open();
        // Just assigning the text raises nothing. It is read, and refused, when the filter is
        // switched on.
        t.Filter = filter;
        QVERIFY(!ErrorOf<EDatabaseError>([&] { t.SetFiltered(true); }).isEmpty());
        // A refused filter leaves the table as it was: unfiltered, with all four rows in view.
        QVERIFY(!t.Filtered());
        QCOMPARE(t.RecordCount(), 4);
    }
};

// Written by hand in place of a QTest main macro because the program has two roles, the test run
// and the child of twoProcessesOnOneStore.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before RunOnBackends, or the child would run the tests instead of posting its
    // row. Any other arguments go on to QTest.
    if (argc == 3 && qstrcmp(argv[1], "--child-post") == 0)
        return ChildPost(QString::fromUtf8(argv[2]));
    // Each call gets a fresh test object, so nothing held in it passes from one run to the next.
    return RunOnBackends(argc, argv, [](int c, char** v) {
        DataSetsTest tc;
        return QTest::qExec(&tc, c, v);
    });
}

#include "test_datasets.moc"
