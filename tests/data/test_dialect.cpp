// The statements the windows send, translated and run on a course store.
#include "core/Errors.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/Variant.h"
#include "tests/support/CourseFixture.h"

#include <QtTest>
#include <memory>

namespace {

// Joins its arguments with a line feed between them and none after the last, so {"a", "b"} gives
// "a\nb". That matters because translations are compared character by character, line ends
// included.
QString Lines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l.join(QLatin1Char('\n'));
}

// The rows of an open dataset, the given fields of each joined with "|".
QStringList RowsOf(TDataSet& ds, const QStringList& fields)
{
    // Stays empty for a dataset without rows, so a query that finds nothing compares equal to an
    // empty expected list.
    QStringList out;
    // First() rewinds before the walk, so the result does not depend on where the cursor stood.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList cells;
        // A null field becomes empty text, and fields are asked for by name, in whatever letter
        // case the test row uses: "path_f" reads Path_f.
        for (const QString& f : fields)
            cells << VarToStr(ds.FieldValues(f));
        // An empty cell keeps its separator, so positions stay readable: lesson 305 without a
        // kol_wo ends in "opt.htm|", and a visit without a grade shows as "20.12.2026||17".
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Runs one set of statements against whichever store the fixture provides, SQLite or the server.
// The store is filled once in initTestCase and shared by the tests, so rows inserted by one case
// remain for later ones; new data must not fall inside the conditions of existing cases. The _data
// functions run after initTestCase, which is why statements_data can already ask f_ which store is
// in use.
class DialectTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CourseFixture> f_;

    // Opens a select by password hash for its effect on the session; the row itself is dropped
    // with the local query. It uses the same f.pas=:pas condition that the "sign-in" case shows
    // being turned into a uchebnik_sign_in(:pas) call on the server. It signs in student 17, whose
    // password is "secret", so later inserts in that session have to name 17.
    void SignIn()
    {
        TQuery in;
        in.SQL->Add(QStringLiteral("select f.fio from fio_student f where f.pas=:pas"));
        in.SetParam(QStringLiteral("pas"), f_->hashOf(QStringLiteral("secret")));
        in.Open();
    }

private slots:
    void initTestCase()
    {
        // Fixes how date text is read and written, whatever the machine's own locale. The
        // statements carry dates such as '22.12.2026' and the expected rows show them in the same
        // form.
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia)); // dd.MM.yyyy
        f_ = std::make_unique<CourseFixture>();
        // QVERIFY returns from this function on failure, so nothing below touches a store that did
        // not open, and Qt Test then skips the test functions.
        QVERIFY(f_->isValid());
        CourseFixture& f = *f_;
        f.addSpec(3, QStringLiteral("Программирование"));
        f.addSpec(4, QStringLiteral("Экономика"));
        // The last argument is the group's speciality. Student 17 is in group 10, which belongs to
        // speciality 3, and this chain yields the sign-in row "Иванов
        // Иван|Программирование|3|П-11|17".
        f.addGroup(10, QStringLiteral("П-11"), 3);
        f.addGroup(20, QStringLiteral("Э-21"), 4);
        f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("secret"));
        // A second student with another password, group and speciality, so a sign-in that failed
        // to filter by password would return an extra row.
        f.addStudent(18, QStringLiteral("Петрова Анна"), 20, QStringLiteral("другой"));
        f.addDiscipline(5, QStringLiteral("Физика"));
        f.addDiscipline(6, QStringLiteral("Алгебра"));
        f.addDiscipline(7, QStringLiteral("Бухучёт"));
        f.addSpecDisc(3, 5);
        f.addSpecDisc(3, 6);
        // Belongs to speciality 4 alone, so the "disciplines" case, which asks for speciality 3,
        // must leave discipline 7 out.
        f.addSpecDisc(4, 7);
        f.addTopic(50, QStringLiteral("Оптика"), 5);
        f.addTopic(51, QStringLiteral("Механика"), 5);
        f.addTopic(60, QStringLiteral("Уравнения"), 6);
        f.addKind(1, QStringLiteral("Лекция"));
        f.addKind(3, QStringLiteral("Справка"));
        f.addKind(8, QStringLiteral("Тест"));
        // The arguments after the first two are topic, discipline, kind, path and an optional
        // kol_wo, which is null when left out. Topic 50 thus holds a lecture (305) and a test
        // (306).
        f.addLesson(305, 305, 50, 5, 1, QStringLiteral("lessons\\opt.htm"));
        f.addLesson(306, 306, 50, 5, 8, QStringLiteral("tests\\t1"), 30);
        // Topic 0 has no topic record; this is the single lesson that "lessons fallback" looks
        // for.
        f.addLesson(400, 400, 0, 5, 3, QStringLiteral("ref.htm"));
        // A path made of digits, for the case that compares the text field Path_f with the number
        // 77. Topic 70 keeps this lesson and the next out of the queries on topics 50 and 0.
        f.addLesson(500, 500, 70, 6, 1, QStringLiteral("77"));
        // A null path, needed to show where empty values land in an ordered result.
        f.addLesson(501, 501, 70, 6, 1, QVariant());
        // The three entries of student 17 go in from latest to earliest, so the ascending dates
        // expected by "journal" must come from its order by and not from insertion order.
        f.addJournal(17, QDate(2026, 12, 21), 4, 306);
        f.addJournal(17, QDate(2026, 12, 20), QVariant(), 305);
        f.addJournal(17, QDate(2026, 12, 19), 5, 306);
        // Same day as a graded entry of student 17, so a date condition alone would find two rows;
        // the cases that use it must also filter by student.
        f.addJournal(18, QDate(2026, 12, 19), QVariant(), 305);
        f.addTeacher(QStringLiteral("Сидоров С.С."));
        f.addTeacher(QStringLiteral("Кузнецова К.К."));
    }

    void cleanupTestCase()
    {
        // Releases the store first, then undoes the locale setting, which is held outside this
        // object and would otherwise outlast the test.
        f_.reset();
        ResetDateTextLocale();
    }

    // Each statement: its translation, then its rows on the store. Statements without
    // rows (inserts) are checked by the select in `check`.
    void statements_data()
    {
        // Values are streamed into a row in the order of these columns. The first four are all
        // QString, so swapping two of them compiles and passes Qt's type check; a wrong order
        // shows up only as a failed comparison. An empty `server` means the server gets the same
        // text as `engine`.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("engine"); // expected translation; empty: not compared
        QTest::addColumn<QString>("server"); // on the server, when it differs from `engine`
        QTest::addColumn<QString>("check");  // select run after ExecSQL; empty: sql is a select
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");

        const QString signIn = Lines({"select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas",
                                      "from fio_student.db f, spec.db s, gruppa.db g",
                                      "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"});
        // On the server the student table is replaced by a function that takes the password
        // parameter, while the alias f and the where clause stay as they were. The field list of
        // the expected rows leaves out pas, although the statement selects it.
        QTest::newRow("sign-in") << signIn
                                 << Lines({"select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas",
                                           "from fio_student f, spec s, gruppa g",
                                           "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"})
                                 << QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas\n"
                                 "from uchebnik_sign_in(:pas) f, spec s, gruppa g\n"
                                 "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)")
            << QString() << QStringList{"fio", "Spec", "kod_spec", "gruppa", "kod_student"}
                                 << QStringList{"Иванов Иван|Программирование|3|П-11|17"};
        // With the fields written out there is no star to expand, so one translation serves both
        // engines.
        QTest::newRow("specialities") << QStringLiteral("select spec,kod_spec\n  from spec.db")
                                      << QStringLiteral("select spec,kod_spec\n  from spec") << QString() << QString()
                                      << QStringList{"spec", "kod_spec"}
                                      << QStringList{"Программирование|3", "Экономика|4"};
        // The server translation writes the star out as named fields, qualified by the table name
        // because the statement gives no alias.
        QTest::newRow("groups") << QStringLiteral("select *\n  from gruppa.db") << QStringLiteral("select *\n  from gruppa")
                                << QStringLiteral("select gruppa.kod_gruppa, gruppa.gruppa, gruppa.kod_spec\n"
                                 "  from gruppa")
            << QString() << QStringList{"Kod_gruppa", "Gruppa", "kod_spec"}
                                << QStringList{"10|П-11|3", "20|Э-21|4"};
        // With two tables the star becomes the fields of each in the order of the from list, under
        // their aliases, so kod_disz appears twice. The join makes both copies equal, so it does
        // not matter which one a lookup by name returns. The blank before the line break must
        // survive too.
        QTest::newRow("disciplines") << QStringLiteral("select * from disciplina.db d,spec_disc.db s \n"
                                                       "where (d.kod_disz=s.kod_disz)and(s.kod_spec=3)")
                                     << QStringLiteral("select * from disciplina d,spec_disc s \n"
                                                       "where (d.kod_disz=s.kod_disz)and(s.kod_spec=3)")
                                     << QStringLiteral("select d.kod_disz, d.Disziplina, s.kod_disz, s.kod_spec from disciplina d,spec_disc s \n"
                                 "where (d.kod_disz=s.kod_disz)and(s.kod_spec=3)")
            << QString() << QStringList{"Kod_disz", "Disziplina", "kod_spec"}
                                     << QStringList{"5|Физика|3", "6|Алгебра|3"};
        // Topic 60 belongs to discipline 6 and must not appear.
        QTest::newRow("topics") << QStringLiteral("select * from tema.db\nwhere kod_disz=5")
                                << QStringLiteral("select * from tema\nwhere kod_disz=5") << QStringLiteral("select tema.kod_tema, tema.Tema, tema.kod_disz from tema\n"
                                 "where kod_disz=5")
            << QString()
                                << QStringList{"Kod_tema", "Tema"} << QStringList{"50|Оптика", "51|Механика"};
        // kod_tema stands unqualified in the condition and stays so, because of these two tables
        // only urok has it; wid is in both, but is already qualified here.
        QTest::newRow("lessons") << QStringLiteral("select * from urok.db u,wid.db w\nwhere (kod_tema=50)\nand(u.wid=w.wid)")
                                 << QStringLiteral("select * from urok u,wid w\nwhere (kod_tema=50)\nand(u.wid=w.wid)")
                                 << QStringLiteral("select u.nn, u.n_uroka, u.kod_tema, u.kod_disz, u.wid, u.Path_f, u.kol_wo, w.wid, w.wid_dejat from urok u,wid w\n"
                                 "where (kod_tema=50)\n"
                                 "and(u.wid=w.wid)")
            << QString() << QStringList{"nn", "wid", "wid_dejat", "path_f", "kol_wo"}
                                 << QStringList{"305|1|Лекция|lessons\\opt.htm|", "306|8|Тест|tests\\t1|30"};
        // No join condition: the one lesson of topic 0 with every kind.
        QTest::newRow("lessons fallback") << QStringLiteral("select * from urok.db u,wid.db w\nwhere kod_tema=0")
                                          << QStringLiteral("select * from urok u,wid w\nwhere kod_tema=0") << QStringLiteral("select u.nn, u.n_uroka, u.kod_tema, u.kod_disz, u.wid, u.Path_f, u.kol_wo, w.wid, w.wid_dejat from urok u,wid w\n"
                                 "where kod_tema=0")
            << QString()
                                          << QStringList{"nn", "wid", "wid_dejat"}
                                          << QStringList{"400|3|Лекция", "400|3|Справка", "400|3|Тест"};
        // The date literal is recognised by its place: data is the second field, so the second
        // value '22.12.2026' becomes '2026-12-22'. The check select then reads it back as
        // 22.12.2026, with an empty grade. No lesson has number 901, so this leftover entry finds
        // no partner in the joins of "journal", and the number alone identifies it.
        QTest::newRow("visit row") << QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) \n"
                                                     " values (17,'22.12.2026'\n,901)")
                                   << QStringLiteral("Insert into jurnal (kod_student,data,nn_uroka) \n"
                                                     " values (17,'2026-12-22'\n,901)")
                                   << QString() << QStringLiteral("select * from jurnal.db where nn_uroka=901")
                                   << QStringList{"kod_student", "data", "otmetka", "nn_uroka"}
                                   << QStringList{"17|22.12.2026||901"};
        // On the server grade rows come only from the server's grading (see gradeRowsOnlyFromTheServersGrading).
        if (!f_->server())
        QTest::newRow("grade row") << QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) \n"
                                                     " values (17,'01.02.2027'\n,4,902)")
                                   << QStringLiteral("Insert into jurnal (kod_student,data,otmetka,nn_uroka) \n"
                                                     " values (17,'2027-02-01'\n,4,902)")
                                   << QString() << QStringLiteral("select * from jurnal.db where data='01.02.2027'")
                                   << QStringList{"kod_student", "data", "otmetka", "nn_uroka"}
                                   << QStringList{"17|01.02.2027|4|902"};
        // Both wid.db and urok.db have `wid`: the first table's is taken.
        QTest::newRow("journal")
            << Lines({"select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t ",
                      "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)",
                      "and(j.kod_student=17)", "and(u.wid=w.wid)", " order by disziplina,tema,wid,data "})
            << Lines({"select * from fio_student f, jurnal j, wid w, urok u, Disciplina d,tema t ",
                      "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)",
                      "and(j.kod_student=17)", "and(u.wid=w.wid)", " order by disziplina,tema,w.wid,data "})
            << QStringLiteral("select f.kod_student, f.fio, f.kod_gruppa, cast(null as text) as pas, j.kod_student, j.data, j.otmetka, j.nn_uroka, w.wid, w.wid_dejat, u.nn, u.n_uroka, u.kod_tema, u.kod_disz, u.wid, u.Path_f, u.kol_wo, d.kod_disz, d.Disziplina, t.kod_tema, t.Tema, t.kod_disz from fio_student f, jurnal j, wid w, urok u, Disciplina d,tema t \n"
                                 "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)\n"
                                 "and(j.kod_student=17)\n"
                                 "and(u.wid=w.wid)\n"
                                 " order by disziplina collate \"C\" nulls first,tema collate \"C\" nulls first,w.wid nulls first,data nulls first ")
            << QString() << QStringList{"fio", "Disziplina", "Tema", "wid_dejat", "data", "otmetka", "kod_student"}
            << QStringList{"Иванов Иван|Физика|Оптика|Лекция|20.12.2026||17",
                           "Иванов Иван|Физика|Оптика|Тест|19.12.2026|5|17",
                           "Иванов Иван|Физика|Оптика|Тест|21.12.2026|4|17"};
        // There is no order by here, and the rows are expected in the order the fixture added
        // them, which is not alphabetical.
        QTest::newRow("teachers") << QStringLiteral("select fio_uch from fio_uch.db")
                                  << QStringLiteral("select fio_uch from fio_uch") << QString() << QString() << QStringList{"fio_uch"}
                                  << QStringList{"Сидоров С.С.", "Кузнецова К.К."};
        // The table name has no extension, so the statement must come through unchanged.
        QTest::newRow("students") << QStringLiteral("select fio from fio_student")
                                  << QStringLiteral("select fio from fio_student") << QString() << QString() << QStringList{"fio"}
                                  << QStringList{"Иванов Иван", "Петрова Анна"};

        // Spelling variants of the same statements.
        QTest::newRow("upper-case extension, final ;")
            << QStringLiteral("SELECT * FROM Disciplina.DB WHERE kod_disz=7;")
            << QStringLiteral("SELECT * FROM Disciplina WHERE kod_disz=7") << QStringLiteral("SELECT Disciplina.kod_disz, Disciplina.Disziplina FROM Disciplina WHERE kod_disz=7")
            << QString() << QStringList{"Disziplina"}
            << QStringList{"Бухучёт"};
        // Only the extension and the semicolon go; other spacing is kept. The two blanks before
        // the semicolon and the two after it therefore meet as four in the expected text, and SPEC
        // keeps its capitals.
        QTest::newRow("blanks, blank lines, ; with blanks")
            << QStringLiteral("   select   spec\n\n   from    SPEC.Db   \n  where kod_spec = 4  ;  \n")
            << QStringLiteral("   select   spec\n\n   from    SPEC   \n  where kod_spec = 4    \n") << QString() << QString()
            << QStringList{"spec"} << QStringList{"Экономика"};
        // The extension is removed inside the quotes and the quotes stay.
        QTest::newRow("alias with as, quoted table file")
            << QStringLiteral("select t.Tema from \"tema.db\" as t where t.kod_tema=60")
            << QStringLiteral("select t.Tema from \"tema\" as t where t.kod_tema=60") << QString() << QString() << QStringList{"tema"}
            << QStringList{"Уравнения"};
        // Table files are recognised after join as well as after from, and gruppa.DB loses its
        // extension whatever its case.
        QTest::newRow("join syntax") << QStringLiteral("select g.gruppa from spec.db s join gruppa.DB g on g.kod_spec=s.kod_spec where s.kod_spec=3")
                                     << QStringLiteral("select g.gruppa from spec s join gruppa g on g.kod_spec=s.kod_spec where s.kod_spec=3")
                                     << QString() << QString() << QStringList{"gruppa"} << QStringList{"П-11"};
        // The literal contains what looks like a from clause with a table file. Were it rewritten,
        // the rows would still match, as no teacher has either name, so the comparison of the
        // translated text is what catches it.
        QTest::newRow("literal with .db and from untouched")
            << QStringLiteral("select fio_uch from fio_uch.db where fio_uch<>'x from spec.db y'")
            << QStringLiteral("select fio_uch from fio_uch where fio_uch<>'x from spec.db y'") << QString() << QString()
            << QStringList{"fio_uch"} << QStringList{"Сидоров С.С.", "Кузнецова К.К."};
        // A doubled quote does not end the literal, and a date-like text compared with fio is left
        // alone since fio is not a date field. No student has these names, so the expected list is
        // empty.
        QTest::newRow("literal with doubled quote and date text, not a date field")
            << QStringLiteral("select fio from fio_student.db where fio='O''Brien 22.12.2026' or fio='22.12.2026'")
            << QStringLiteral("select fio from fio_student where fio='O''Brien 22.12.2026' or fio='22.12.2026'")
            << QString() << QString() << QStringList{"fio"} << QStringList{};
        // The literal is converted although the field follows it and carries an alias. Both
        // students have an entry on 19.12.2026; the condition on student 17 leaves the one with
        // grade 5.
        QTest::newRow("date compared, literal on the left")
            << QStringLiteral("select otmetka from jurnal.db j where '19.12.2026'=j.data and j.kod_student=17")
            << QStringLiteral("select otmetka from jurnal j where '2026-12-19'=j.data and j.kod_student=17") << QString() << QString()
            << QStringList{"otmetka"} << QStringList{"5"};
        // Both bounds are converted. Year-first text also keeps date order when compared as text,
        // which day-first text does not: "01.02.2027" would sort before "20.12.2026". Two entries
        // fall in the range, and the grade condition leaves the one of 21.12.2026.
        QTest::newRow("date range") << QStringLiteral("select otmetka from jurnal.db where data>='20.12.2026' and data<='21.12.2026' and otmetka=4")
                                    << QStringLiteral("select otmetka from jurnal where data>='2026-12-20' and data<='2026-12-21' and otmetka=4")
                                    << QString() << QString() << QStringList{"otmetka"} << QStringList{"4"};
        // SQLite refuses a shared name in a condition or field list as ambiguous.
        QTest::newRow("shared field in where") << QStringLiteral("select * from urok.db u,wid.db w\nwhere wid=8 and (u.wid=w.wid)")
                                               << QStringLiteral("select * from urok u,wid w\nwhere u.wid=8 and (u.wid=w.wid)")
                                               << QStringLiteral("select u.nn, u.n_uroka, u.kod_tema, u.kod_disz, u.wid, u.Path_f, u.kol_wo, w.wid, w.wid_dejat from urok u,wid w\n"
                                 "where u.wid=8 and (u.wid=w.wid)")
            << QString() << QStringList{"nn", "wid_dejat"} << QStringList{"306|Тест"};
        // Here wid.db comes first, so the bare wid becomes w.wid, whereas the case above lists
        // urok.db first and gets u.wid. nn and wid_dejat each occur in one table and stay bare.
        QTest::newRow("shared field in field list")
            << QStringLiteral("select nn, wid, wid_dejat from wid.db w, urok.db u where (u.wid=w.wid) and kod_tema=50 order by nn")
            << QStringLiteral("select nn, w.wid, wid_dejat from wid w, urok u where (u.wid=w.wid) and kod_tema=50 order by nn")
            << QStringLiteral("select nn, w.wid, wid_dejat from wid w, urok u where (u.wid=w.wid) and kod_tema=50 order by nn nulls first")
            << QString() << QStringList{"nn", "wid", "wid_dejat"} << QStringList{"305|1|Лекция", "306|8|Тест"};
        // What the engines do differently gives the same rows.
        QTest::newRow("like ignores case, Cyrillic too")
            << QStringLiteral("select fio from fio_student.db where fio like 'иВАНОВ%' or fio like '_ЕТРОВА анна'")
            << QStringLiteral("select fio from fio_student where fio like 'иВАНОВ%' or fio like '_ЕТРОВА анна'")
            << QStringLiteral("select fio from fio_student where fio ilike 'иВАНОВ%' or fio ilike '_ЕТРОВА анна'")
            << QString() << QStringList{"fio"} << QStringList{"Иванов Иван", "Петрова Анна"};
        // The server does not compare text with an integer, so the number is quoted for it. SQLite
        // converts the number itself through the column's text affinity, and both find lesson 500.
        QTest::newRow("text field against a number")
            << QStringLiteral("select nn from urok.db where Path_f=77") << QStringLiteral("select nn from urok where Path_f=77")
            << QStringLiteral("select nn from urok where Path_f='77'") << QString() << QStringList{"nn"}
            << QStringList{"500"};
        // SQLite sorts nulls first in ascending order and the server would put them last, hence
        // "nulls first". The "C" collation goes on the text field alone, as nn is a number. The
        // result runs from null through "77" to the paths beginning with l, r and t.
        QTest::newRow("order by: empty first, code-point order")
            << QStringLiteral("select nn, Path_f from urok.db order by Path_f, nn")
            << QStringLiteral("select nn, Path_f from urok order by Path_f, nn")
            << QStringLiteral("select nn, Path_f from urok order by Path_f collate \"C\" nulls first, nn nulls first")
            << QString() << QStringList{"nn", "Path_f"}
            << QStringList{"501|", "500|77", "305|lessons\\opt.htm", "400|ref.htm", "306|tests\\t1"};
        // Descending order reverses the defaults, so the server needs "nulls last". Only lesson
        // 306 has a kol_wo (30); the other four are null and fall back to nn, from 501 down to
        // 305.
        QTest::newRow("order by desc: empty last")
            << QStringLiteral("select nn, kol_wo from urok.db order by kol_wo desc, nn desc")
            << QStringLiteral("select nn, kol_wo from urok order by kol_wo desc, nn desc")
            << QStringLiteral("select nn, kol_wo from urok order by kol_wo desc nulls last, nn desc nulls last")
            << QString() << QStringList{"nn"} << QStringList{"306", "501", "500", "400", "305"};
        // The apostrophe in the comment must not open a literal, which would run to the end of the
        // text and be reported as unterminated. The condition on the next line still applies, so
        // one speciality is found.
        QTest::newRow("comment passes through") << QStringLiteral("select spec from spec.db -- it's a comment\nwhere kod_spec=3")
                                                << QStringLiteral("select spec from spec -- it's a comment\nwhere kod_spec=3")
                                                << QString() << QString() << QStringList{"spec"} << QStringList{"Программирование"};
    }

    // Checks a data row twice: first the translated text, then the rows that come back when the
    // original statement is run through TQuery.
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, engine);
        QFETCH(QString, server);
        QFETCH(QString, check);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        const db::Engine e = f_->server() ? db::Engine::Server : db::Engine::SQLite;
        // Compares with `server` only when running on the server and that column is filled;
        // otherwise `engine` is the expected text for either store.
        if (!engine.isEmpty())
            QCOMPARE(TranslateLocalSql(sql, e), e == db::Engine::Server && !server.isEmpty() ? server : engine);
        // On the server a visit row names the student the session signed in.
        if (f_->server() && sql.startsWith(QLatin1String("Insert into jurnal")))
            SignIn();
        TQuery q;
        // The untranslated statement goes in, .db names and all, so the run also covers the
        // translation done on TQuery's own path.
        q.SQL->Add(sql);
        if (sql.contains(QLatin1String(":pas")))
            q.SetParam(QStringLiteral("pas"), f_->hashOf(QStringLiteral("secret")));
        // Without a check select the statement itself returns the rows. An insert returns none, so
        // it is executed, and the same query object is then cleared and reused for the check.
        if (check.isEmpty()) {
            q.Open();
        } else {
            q.ExecSQL();
            q.SQL->Clear();
            q.SQL->Add(check);
            q.Open();
        }
        // Compares the whole list, so a missing row, an extra row or a different order fails the
        // case.
        QCOMPARE(RowsOf(q, fields), rows);
    }

    // The workstation's login may not write a grade row itself, whoever it names.
    void gradeRowsOnlyFromTheServersGrading()
    {
        // With SQLite there is no login to refuse the insert, so the test ends here and counts as
        // passed.
        if (!f_->server())
            return;
        // Signing in as 17, the student named below, leaves the grade as the reason for refusal
        // and not a missing or different student.
        SignIn();
        TQuery q;
        q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "));
        q.SQL->Add(QStringLiteral(" values (17,'01.02.2027'"));
        q.SQL->Add(QStringLiteral(",5,306)"));
        // The error has to come from running the insert; building the text above sends nothing.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ExecSQL());
        // No other case adds an entry for this date on the server, since "grade row" is registered
        // for SQLite only, so a count of zero shows that the refused insert left nothing behind.
        QCOMPARE(f_->value(QStringLiteral("select count(*) from jurnal where data = '2027-02-01'")).toInt(), 0);
    }

    // Text that only looks like SQL stays inside its literal or parameter.
    void literalsAndParametersUntouched()
    {
        // The literal holds a table file name and a semicolon, both of which the translation
        // removes elsewhere. Here only Woprosi.db outside the literal may change, and :komu must
        // stay a parameter. The statement is translated but not run.
        const QString sql = QStringLiteral("select * from Woprosi.db where Komu=:komu and Wopros='from x.db; drop table spec'");
        QCOMPARE(TranslateLocalSql(sql),
                 QStringLiteral("select * from Woprosi where Komu=:komu and Wopros='from x.db; drop table spec'"));
        // Names come back without the colon, in order of first use. :A repeats :a because case is
        // ignored, and the first spelling is kept; ':c' is inside a literal and is not a
        // parameter.
        QCOMPARE(ParameterNames(QStringLiteral("select :a, :b, :A from spec.db where x=':c'")),
                 (QStringList{"a", "b"}));
    }

    // The translation itself throws when a quote is never closed, so such a statement fails before
    // any engine sees it.
    void unterminatedLiteralIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TranslateLocalSql(QStringLiteral("select * from spec.db where spec='abc")));
    }

    // A statement the engine refuses reports the engine's own text.
    void engineTextReported_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("server"); // the server's primary message
        // The message names nosuch without its extension, since the engine sees the statement
        // after translation.
        QTest::newRow("no table") << QStringLiteral("select * from nosuch.db") << QStringLiteral("no such table: nosuch")
                                  << QStringLiteral("relation \"nosuch\" does not exist");
        QTest::newRow("no column") << QStringLiteral("select nofield from spec.db") << QStringLiteral("no such column: nofield")
                                   << QStringLiteral("column \"nofield\" does not exist");
        // The two engines stop at different words of the same statement, so the expected texts
        // name "from" and "where" respectively.
        QTest::newRow("syntax") << QStringLiteral("select from where") << QStringLiteral("near \"from\": syntax error")
                                << QStringLiteral("syntax error at or near \"where\"");
    }

    // Uses try and catch rather than the throws macro because the message has to be compared, and
    // in full: a prefix or added detail around the engine's text would fail the case.
    void engineTextReported()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QString, server);
        if (f_->server())
            text = server;
        TQuery q;
        q.SQL->Add(sql);
        try {
            q.Open();
            // Reached only if Open() did not throw; QFAIL records the failure and returns from the
            // function.
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.Message(), text);
        }
        // A failed Open() must leave the query closed, so that callers do not read from it as if
        // it held rows.
        QVERIFY(!q.Active());
    }
};

UC_BACKEND_TEST_MAIN(DialectTest)
#include "test_dialect.moc"
