// The results report: its figures for a course with known rows, hostile texts, wrong use,
// and the page in a real browser.
#include "data/DateText.h"
#include "data/RtfText.h"
#include "data/ServerGrading.h"
#include "tests/support/AdminRun.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/HeadlessChromium.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A file that can't be opened gives the same empty array as an empty file; callers notice it
// through the content they then miss.
QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two groups of a course with rows whose figures are known:
//   group 10 "П-1" (speciality 1: physics and chemistry): Андреев (1), Борисова (2), Волков (3, no rows);
//   group 20 "Э-1" (speciality 2: chemistry): Громов (4).
//   Lessons: 101 lecture and 102 lecture (never opened) and 103 test in physics › optics;
//   201 lecture and 202 test in chemistry › salts.
void KnownCourse(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Физики"));
    f.addSpec(2, QStringLiteral("Химики"));
    f.addGroup(10, QStringLiteral("П-1"), 1);
    f.addGroup(20, QStringLiteral("Э-1"), 2);
    f.addStudent(1, QStringLiteral("Андреев"), 10, QStringLiteral("a"));
    f.addStudent(2, QStringLiteral("Борисова"), 10, QStringLiteral("b"));
    f.addStudent(3, QStringLiteral("Волков"), 10, QStringLiteral("c"));
    f.addStudent(4, QStringLiteral("Громов"), 20, QStringLiteral("d"));
    f.addDiscipline(5, QStringLiteral("Физика"));
    f.addDiscipline(6, QStringLiteral("Химия"));
    // A group gets its lessons through its speciality: group 10 has physics and chemistry, group
    // 20 has chemistry alone. That is why the expected figures have no physics cell for group 20.
    f.addSpecDisc(1, 5);
    f.addSpecDisc(1, 6);
    f.addSpecDisc(2, 6);
    f.addTopic(7, QStringLiteral("Оптика"), 5);
    f.addTopic(8, QStringLiteral("Соли"), 6);
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(8, QStringLiteral("Тест"));
    // The journal rows below refer to a lesson by nn. Lessons of kind 1 are counted by visits,
    // those of kind 8 by grades.
    f.addLesson({.nn = 101, .nUroka = 101, .kodTema = 7, .kodDisz = 5, .wid = 1, .path = QStringLiteral("o\\1.htm"), .kolWo = {}});
    f.addLesson({.nn = 102, .nUroka = 102, .kodTema = 7, .kodDisz = 5, .wid = 1, .path = QStringLiteral("o\\2.htm"), .kolWo = {}});
    f.addLesson({.nn = 103, .nUroka = 103, .kodTema = 7, .kodDisz = 5, .wid = 8, .path = QStringLiteral("t1"), .kolWo = 30});
    f.addLesson({.nn = 201, .nUroka = 201, .kodTema = 8, .kodDisz = 6, .wid = 1, .path = QStringLiteral("s\\1.htm"), .kolWo = {}});
    f.addLesson({.nn = 202, .nUroka = 202, .kodTema = 8, .kodDisz = 6, .wid = 8, .path = QStringLiteral("t2"), .kolWo = 30});
    const auto day = [](int d) { return QDate(2026, 3, d); };
    // The arguments are student, day, grade and lesson; an empty grade makes the row a visit. Two
    // equal rows are two visits: lesson 101 has three rows of Андреев and one of Борисова, shown
    // as 2 students and 4 visits.
    f.addJournal(1, day(2), {}, 101);
    f.addJournal(1, day(2), {}, 101);
    f.addJournal(1, day(5), {}, 101);
    f.addJournal(1, day(5), {}, 201);
    f.addJournal(1, day(1), 5, 103);
    f.addJournal(1, day(3), 2, 103);
    f.addJournal(1, day(3), 3, 103); // same day, written later: the last grade
    // His last grades are now 3 in test 103 and 4 in test 202, which gives the average 3,5.
    f.addJournal(1, day(4), 4, 202);
    f.addJournal(2, day(5), {}, 101);
    f.addJournal(2, day(6), 4, 103);
    f.addJournal(2, QDate(2026, 2, 20), 1, 103); // written later, dated earlier: not the last
    f.addJournal(4, day(5), {}, 201);
    // A zero is a grade and not a missing one: the cell reads 0/0/1, the test counts as taken, and
    // the average is 0,0.
    f.addJournal(4, day(5), 0, 202);
    f.addJournal(1, day(5), {}, 999); // no such lesson: not counted anywhere
    f.addQuestion(QStringLiteral("Учитель А"), QStringLiteral("Андреев"), day(4), QStringLiteral("Вопрос 1"));
    // Written with plain SQL because this row needs an answer. An answered question must not
    // appear in the report's list, so no expected list names Борисова.
    f.exec(QStringLiteral("INSERT INTO Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("Учитель Б"), QStringLiteral("Борисова"), day(2), MemoValue(QStringLiteral("Вопрос 2")),
            MemoValue(QStringLiteral("Ответ"))});
    // The answer here is an empty QString, and the question still has to be listed as open.
    f.exec(QStringLiteral("INSERT INTO Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("Учитель А"), QStringLiteral("Громов"), day(1), MemoValue(QStringLiteral("Вопрос 3")),
            MemoValue(QString())});
    // No student bears this name. The whole report lists the question with a dash for the group,
    // and a report limited to groups leaves it out.
    f.addQuestion(QStringLiteral("Учитель Б"), QStringLiteral("Посторонний"), day(3), QStringLiteral("Вопрос 4"));
}

// The page read back as XML: what it shows, keyed by group, student, test or lesson.
struct Page {
    QString error;                 // empty: well-formed
    QMap<QString, QString> facts;  // e.g. "cell 10 1 103" -> "3/5/3", "avg 10 1" -> "3,5"
    QSet<QString> elements;        // names of every element
    // It also holds "title 10", "question " plus the author and "komu " plus the author. Two
    // questions of one author would share a key, and the later row would win.
    QMap<QString, QString> names;  // "student 10 1" -> the name as shown
};

// Reads the page in one pass. A start tag that matters sets cellKey, the characters that follow
// gather in cellText, and the closing tag files the text under that key. The variables group and
// student say where the reader is. On malformed input error is set, and the facts read up to that
// point remain.
Page ReadPage(const QByteArray& html)
{
    Page page;
    QXmlStreamReader x(html);
    QString group, student, cellKey, cellText, figureTest;
    QStringList distribution, distributionText, days, questions, questionCells;
    QString element, cls, rowText;
    bool inQuestion = false, inDays = false;
    // An end tag carries no attributes, so name and class are kept from the start tag until it
    // closes.
    struct Open {
        QString name, cls;
    };
    QList<Open> stack;
    const auto inside = [&](const QString& name) {
        return std::any_of(stack.begin(), stack.end(), [&](const Open& o) { return o.name == name; });
    };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QXmlStreamAttributes a = x.attributes();
            const QString name = x.name().toString();
            const QString c = a.value(QStringLiteral("class")).toString();
            // Pushed before the tests below, so inside() also sees the element itself, and the
            // parent is the entry before the last.
            stack.append({name, c});
            page.elements.insert(name);
            const auto attr = [&](const char* n) { return a.value(QLatin1String(n)).toString(); };
            // The class is split into words because a report of one group marks the section "group
            // alone".
            if (name == QLatin1String("section") && c.split(QLatin1Char(' ')).contains(QLatin1String("group"))) {
                group = attr("data-group");
                // The codes are joined in page order, so "20 10" and "10 20" are different facts
                // and the order of the sections is checked too.
                page.facts[QStringLiteral("groups")] += (page.facts[QStringLiteral("groups")].isEmpty() ? "" : " ") + group;
            } else if (name == QLatin1String("tr") && a.hasAttribute(QLatin1String("data-student"))) {
                // Stays set until the row ends. The branches below use it to tell a student's
                // cells from those of the foot, where it is empty.
                student = attr("data-student");
            } else if (name == QLatin1String("td") && !student.isEmpty() && a.hasAttribute(QLatin1String("data-test"))) {
                // The figures come from the cell's attributes, in the order last, best, attempts:
                // "3/5/3". A test not taken has no data-last and gives a dash; a test without a
                // cell leaves no key at all.
                cellKey = QStringLiteral("cell %1 %2 %3").arg(group, student, attr("data-test"));
                page.facts[cellKey] = a.hasAttribute(QLatin1String("data-last"))
                    ? QStringLiteral("%1/%2/%3").arg(attr("data-last"), attr("data-best"), attr("data-attempts"))
                    : QStringLiteral("—");
                cellText.clear();
            } else if (name == QLatin1String("td") && inside(QStringLiteral("tfoot")) && a.hasAttribute(QLatin1String("data-test"))) {
                // Reached with no student set. The attribute present names the foot row:
                // data-taken, else data-passed, else it is the row of averages, as in "testavg 10
                // 103".
                cellKey = QStringLiteral("%1 %2 %3")
                              .arg(a.hasAttribute(QLatin1String("data-taken"))    ? QStringLiteral("taken")
                                       : a.hasAttribute(QLatin1String("data-passed")) ? QStringLiteral("passed")
                                                                                       : QStringLiteral("testavg"),
                                   group, attr("data-test"));
                cellText.clear();
            } else if (name == QLatin1String("td") && c == QLatin1String("avg")) {
                cellKey = QStringLiteral("avg %1 %2").arg(group, student);
                cellText.clear();
            } else if (name == QLatin1String("figure") && c == QLatin1String("test")) {
                figureTest = attr("data-test");
                // Gives for example "2/3 67%": students who took the test, students of the group,
                // and the share as the page states it. The last percent sign has no digit after
                // it, so arg() leaves it alone.
                page.facts[QStringLiteral("share %1 %2").arg(group, figureTest)] =
                    QStringLiteral("%1/%2 %3%").arg(attr("data-taken"), attr("data-students"), attr("data-share"));
                distribution.clear();
                distributionText.clear();
            } else if (name == QLatin1String("figure") && c == QLatin1String("days")) {
                inDays = true;
                days.clear();
            } else if (name == QLatin1String("rect") && inDays) {
                // One entry for each bar, days without visits included, as in "2026-03-03=0". This
                // branch stands before the next one, which also takes rect elements.
                days << attr("data-key") + QLatin1Char('=') + attr("data-value");
            } else if (name == QLatin1String("rect") && !figureTest.isEmpty()) {
                // The values come in the order the bars are drawn, one for each grade from 0 to 5:
                // a 3 and a 4 give "0,0,0,1,1,0".
                distribution << attr("data-value");
            } else if (name == QLatin1String("tr") && c.startsWith(QLatin1String("lesson"))) {
                // Only the start of the class is compared, because a lesson nobody opened carries
                // the word "never" as well.
                page.facts[QStringLiteral("lesson %1 %2").arg(group, attr("data-lesson"))] =
                    QStringLiteral("%1/%2%3").arg(attr("data-students"), attr("data-visits"),
                                                 c.contains(QLatin1String("never")) ? QStringLiteral(" never") : QString());
            } else if (name == QLatin1String("tr") && c == QLatin1String("question")) {
                inQuestion = true;
                questionCells.clear();
            } else if (name == QLatin1String("td") && inQuestion) {
                // An entry is added for an empty cell too, so that the fixed column numbers used
                // at the end of the row stay right.
                questionCells << QString();
            } else if (name == QLatin1String("th") && !student.isEmpty() && stack.size() >= 2 && stack[stack.size() - 2].name == QLatin1String("tr")) {
                // The heading cell in a student's row holds the name. Its parent must be the tr
                // itself.
                cellKey = QStringLiteral("student %1 %2").arg(group, student);
                cellText.clear();
            } else if (name == QLatin1String("dd") && c == QLatin1String("period")) {
                cellKey = QStringLiteral("period");
                cellText.clear();
            } else if (name == QLatin1String("h2") && !group.isEmpty()) {
                // The group is empty outside the group sections, so the headings of other parts of
                // the page are passed over.
                cellKey = QStringLiteral("title %1").arg(group);
                cellText.clear();
            }
        } else if (x.isCharacters()) {
            // Text is appended because it can arrive in pieces, split by child elements or
            // entities. Pieces join without a gap, hence the expected "3лучшая 5, попыток 3".
            if (!cellKey.isEmpty())
                cellText += x.text();
            if (inQuestion && !questionCells.isEmpty())
                questionCells.last() += x.text();
            // Takes only text directly inside an element of class "value", so that axis labels and
            // captions of the figure stay out.
            if (!figureTest.isEmpty() && !stack.isEmpty() && stack.last().cls == QLatin1String("value"))
                distributionText << x.text().toString();
        } else if (x.isEndElement()) {
            // The reader reports an end tag only for an element it has opened, so the stack holds
            // at least that one here.
            const Open o = stack.takeLast();
            // The inline elements within a cell also close while the key is set; these four names
            // are the ones that end the collecting.
            if (!cellKey.isEmpty() && (o.name == QLatin1String("td") || o.name == QLatin1String("th") || o.name == QLatin1String("dd") || o.name == QLatin1String("h2"))) {
                // The key "cell 10 1 103" already holds the attributes, so the visible text goes
                // under "text 10 1 103". A test can then compare what is shown with what is marked
                // up.
                if (cellKey.startsWith(QLatin1String("cell ")))
                    page.facts[QStringLiteral("text ") + cellKey.mid(5)] = cellText;
                else if (cellKey.startsWith(QLatin1String("student ")) || cellKey.startsWith(QLatin1String("title ")))
                    page.names[cellKey] = cellText;
                else
                    page.facts[cellKey] = cellText;
                cellKey.clear();
            }
            // Without this the foot cells after the last student would be taken for that
            // student's.
            if (o.name == QLatin1String("tr"))
                student.clear();
            if (o.name == QLatin1String("figure") && !figureTest.isEmpty()) {
                // The bar values and the printed labels are kept apart, so a label that disagrees
                // with its bar shows up.
                page.facts[QStringLiteral("dist %1 %2").arg(group, figureTest)] = distribution.join(QLatin1Char(','));
                page.facts[QStringLiteral("dist text %1 %2").arg(group, figureTest)] = distributionText.join(QLatin1Char(','));
                figureTest.clear();
            }
            if (o.name == QLatin1String("figure") && inDays) {
                page.facts[QStringLiteral("days %1").arg(group)] = days.join(QLatin1Char(' '));
                inDays = false;
            }
            if (o.name == QLatin1String("tr") && inQuestion) {
                inQuestion = false;
                // The columns used are 1 for the addressee, 2 for the author, 3 for the group and
                // 4 for the text. value() gives an empty string where a row has fewer cells, so a
                // short row fails a comparison and doesn't crash.
                questions << questionCells.value(2) + QStringLiteral(" (") + questionCells.value(3) + QLatin1Char(')');
                page.names[QStringLiteral("question ") + questionCells.value(2)] = questionCells.value(4);
                page.names[QStringLiteral("komu ") + questionCells.value(2)] = questionCells.value(1);
            }
            // Any closing section clears the group, so this reading relies on group sections
            // holding no inner section.
            if (o.name == QLatin1String("section"))
                group.clear();
        }
    }
    // A page that breaks off before its last closing tag is an error here as well.
    if (x.hasError())
        page.error = QStringLiteral("line %1: %2").arg(x.lineNumber()).arg(x.errorString());
    // Written even when there are no questions, as an empty text.
    page.facts[QStringLiteral("questions")] = questions.join(QStringLiteral(", "));
    return page;
}

using Facts = QMap<QString, QString>;

} // namespace

// Runs the report command on small courses and checks the pages it writes. Each test builds its
// own CourseFixture, so no test needs the rows of another; they share just the folder tmp_, where
// report() writes the same report.html each time. Functions ending in _data supply the rows for
// the test of the same name, fetched there with QFETCH. Most tests read the page through ReadPage;
// the browser tests render it, and the last ones search its text.
class ReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;

    // Writes the report of `f` with the extra arguments; the page read back.
    Page report(const CourseFixture& f, const QStringList& extra, QByteArray* html = nullptr)
    {
        const QString file = tmp_.filePath(QStringLiteral("report.html"));
        // A page left by an earlier call must not pass for the result of this one.
        QFile::remove(file);
        const AdminResult r = RunAdmin(QStringList {QStringLiteral("report"), f.root(), QStringLiteral("--output"), file} + extra);
        // A failed run comes back as a Page with an error and no facts, and html keeps what the
        // caller had in it. Callers therefore check error before anything else.
        if (r.code != 0) {
            Page failed;
            failed.error = QStringLiteral("exit code %1: %2").arg(r.code).arg(r.err);
            return failed;
        }
        const QByteArray bytes = ReadAll(file);
        if (html)
            *html = bytes;
        return ReadPage(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        // The tests expect dates such as 03.03.2026 and pass 05.03.2026 as an argument, so the
        // form must not depend on the machine's locale.
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanupTestCase() { ResetDateTextLocale(); }

    void figures_data();
    void figures();
    void hostileTextsShowAsText();
    void wrongUse_data();
    void wrongUse();
    void pageInABrowser();
    void browserLogsShowWhatAPageDoes();
    void everyTestPrintsOnA4Portrait();
    void questionAnalysis_data();
    void questionAnalysis();
    void studentAnswers_data();
    void studentAnswers();
    void schoolEqualsEachGroupAlone_data();
    void schoolEqualsEachGroupAlone();
};

// The keys are those ReadPage builds. A row lists just the facts it cares about, and an expected
// empty text means that the page must not have that fact.
void ReportTest::figures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Facts>("expected");

    // Grade figures use each student's last grade. In test 103 these are 3 and 4, so the average
    // is 3,5, both passed, and 2 of 3 students make 67%. The day bars count visits and not tests:
    // 3 March has grades but no visits and shows 0, while 5 March has three, two by Андреев and
    // one by Борисова, the row of lesson 999 left out.
    QTest::newRow("whole journal") << QStringList {} << Facts {
        {"groups", "10 20"},
        {"period", "весь журнал"},
        // last (latest date, then the row written last) / best / attempts
        {"cell 10 1 103", "3/5/3"}, {"text 10 1 103", "3лучшая 5, попыток 3"},
        {"cell 10 1 202", "4/4/1"},
        {"cell 10 2 103", "4/4/2"}, {"cell 10 2 202", "—"},
        {"cell 10 3 103", "—"}, {"cell 10 3 202", "—"},
        {"cell 20 4 202", "0/0/1"}, {"cell 20 4 103", ""}, // physics is not taught to group 20
        {"avg 10 1", "3,5"}, {"avg 10 2", "4,0"}, {"avg 10 3", "—"}, {"avg 20 4", "0,0"},
        {"testavg 10 103", "3,5"}, {"testavg 10 202", "4,0"},
        {"taken 10 103", "2 из 3"}, {"taken 10 202", "1 из 3"},
        {"passed 10 103", "2 из 3"}, {"passed 10 202", "1 из 3"}, {"passed 20 202", "0 из 1"}, // 3 and up
        {"share 10 103", "2/3 67%"}, {"share 10 202", "1/3 33%"}, {"share 20 202", "1/1 100%"},
        {"dist 10 103", "0,0,0,1,1,0"}, {"dist text 10 103", "0,0,0,1,1,0"},
        {"dist 10 202", "0,0,0,0,1,0"}, {"dist 20 202", "1,0,0,0,0,0"},
        // students who opened it / visit rows
        {"lesson 10 101", "2/4"}, {"lesson 10 102", "0/0 never"}, {"lesson 10 201", "1/1"},
        {"lesson 20 201", "1/1"}, {"lesson 20 101", ""},
        {"days 10", "2026-03-02=2 2026-03-03=0 2026-03-04=0 2026-03-05=3"},
        {"days 20", "2026-03-05=1"},
        {"questions", "Громов (Э-1), Посторонний (—), Андреев (П-1)"},
    };
    // Both ends of the period belong to it. The grade 5 of 1 March falls out, so the best in test
    // 103 drops to 3 with two attempts; the grade of 6 March falls out too, which leaves Борисова
    // a dash. The bars start at the first day of the period although its first visit is on the
    // 5th.
    QTest::newRow("period, ISO and short dates") << QStringList {"--from", "2026-03-03", "--to", "05.03.2026"} << Facts {
        {"period", "с 03.03.2026 по 05.03.2026"},
        {"cell 10 1 103", "3/3/2"}, {"cell 10 1 202", "4/4/1"}, {"cell 10 2 103", "—"},
        {"avg 10 1", "3,5"}, {"avg 10 2", "—"},
        {"share 10 103", "1/3 33%"}, {"dist 10 103", "0,0,0,1,0,0"},
        {"lesson 10 101", "2/2"}, {"lesson 10 201", "1/1"},
        {"days 10", "2026-03-03=0 2026-03-04=0 2026-03-05=3"},
        {"questions", "Посторонний (—), Андреев (П-1)"},
    };
    // With chemistry left out, the average rests on test 103 alone and becomes 3,0, and 5 March
    // loses the visit to lesson 201. Questions follow the group but not the discipline.
    QTest::newRow("one group by name, one discipline") << QStringList {"--group", "П-1", "--discipline", "5"} << Facts {
        {"groups", "10"},
        {"cell 10 1 103", "3/5/3"}, {"cell 10 1 202", ""},
        {"avg 10 1", "3,0"}, {"testavg 10 103", "3,5"},
        {"lesson 10 101", "2/4"}, {"lesson 10 201", ""},
        {"days 10", "2026-03-02=2 2026-03-03=0 2026-03-04=0 2026-03-05=2"},
        {"questions", "Андреев (П-1)"},
    };
    // Groups come in the order they are first named, and a repeated one is shown once. The
    // questions stay in order of date, whatever the order of the groups.
    QTest::newRow("groups by code, repeated") << QStringList {"--group", "20", "--group", "10", "--group", "20"} << Facts {
        {"groups", "20 10"},
        {"questions", "Громов (Э-1), Андреев (П-1)"},
    };
}

void ReportTest::figures()
{
    QFETCH(QStringList, args);
    QFETCH(Facts, expected);
    CourseFixture f;
    QVERIFY(f.isValid());
    KnownCourse(f);
    const Page page = report(f, args);
    // Must come first: a failed run has no facts, and the facts expected to be absent would then
    // seem right.
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(page.facts.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(it.key(), page.facts.value(it.key()), it.value())));
}

// Names, group names and questions come from students: they show as the text they are.
void ReportTest::hostileTextsShowAsText()
{
    CourseFixture f;
    QVERIFY(f.isValid());
    KnownCourse(f);
    const QString script = QStringLiteral("<script>alert(1)</script>");
    // The place markers catch a name that is put into the page and then run through a further
    // arg() call, which would replace them with another value.
    const QString quotes = QStringLiteral("Имя & \"кавычки\" 'апостроф' %1 %2");
    // The literal is in two parts because b is a hexadecimal digit: written together, the escape
    // would be read as \x01b.
    const QString control = QStringLiteral("a\x01" "b");
    const QString group = QStringLiteral("</table><marquee>");
    // The sequence "]]>" may not stand unescaped in XML text, so it tests the escaping of the
    // closing bracket as well.
    const QString question = QStringLiteral("<iframe src=\"http://example.org/\"></iframe>\nвторая строка ]]>");
    f.addGroup(30, group, 1);
    f.addStudent(31, script, 30, QStringLiteral("e"));
    f.addStudent(32, quotes, 30, QStringLiteral("f"));
    f.addStudent(33, control, 30, QStringLiteral("g"));
    f.addJournal(31, QDate(2026, 3, 2), 5, 103);
    f.addDiscipline(9, QStringLiteral("<img src=x onerror=alert(1)>"));
    // Ties the discipline to the speciality of group 30; without it the hostile discipline, topic
    // and test would not be in that group's section.
    f.addSpecDisc(1, 9);
    f.addTopic(90, QStringLiteral("<svg onload=alert(1)>"), 9);
    f.addLesson({.nn = 900, .nUroka = 900, .kodTema = 90, .kodDisz = 9, .wid = 8, .path = QStringLiteral("<t>"), .kolWo = 1});
    // The first name is the addressee and the second the author, so hostile text reaches both
    // columns as well as the question itself.
    f.addQuestion(quotes, script, QDate(2026, 3, 2), question);

    QByteArray html;
    const Page page = report(f, {QStringLiteral("--group"), QStringLiteral("30")}, &html);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    // The elements the report uses itself. Markup that slipped through from a name, such as
    // marquee or img, would appear as an element outside this set. An svg is allowed because the
    // charts need it; the one in the topic name is never closed, so let through it would end as a
    // parse error.
    const QSet<QString> ours {"html", "head", "meta", "title", "style", "body", "header", "h1", "h2", "h3", "dl", "dt",
                              "dd", "section", "p", "table", "thead", "tbody", "tfoot", "tr", "th", "td", "span", "div",
                              "figure", "figcaption", "b", "br", "svg", "line", "text", "rect", "footer", "colgroup", "col"};
    QVERIFY2((page.elements - ours).isEmpty(), qPrintable(QStringList((page.elements - ours).values()).join(',')));
    // ReadPage gives the text with its entities decoded, so equality shows that nothing was lost,
    // doubled or escaped twice.
    QCOMPARE(page.names.value(QStringLiteral("title 30")), QStringLiteral("Группа ") + group);
    QCOMPARE(page.names.value(QStringLiteral("student 30 31")), script);
    QCOMPARE(page.names.value(QStringLiteral("student 30 32")), quotes);
    QCOMPARE(page.names.value(QStringLiteral("student 30 33")), QStringLiteral("a\uFFFDb")); // no XML for U+0001
    // The line break has to be in the page as a character: a br element would add nothing to the
    // collected text.
    QCOMPARE(page.names.value(QStringLiteral("question ") + script), question);
    QCOMPARE(page.names.value(QStringLiteral("komu ") + script), quotes);
    QCOMPARE(page.facts.value(QStringLiteral("cell 30 31 900")), QStringLiteral("—"));
    QCOMPARE(page.facts.value(QStringLiteral("cell 30 31 103")), QStringLiteral("5/5/1"));
    // Looks at the raw bytes, where an escaped name begins with an entity and not with the
    // bracket.
    QVERIFY(!html.contains("<script"));
    QVERIFY(!html.contains("<iframe"));
}

// The exit code is 2 where the command line itself is wrong and 1 where it is well formed but
// names something the course does not have. The text is a part of the message, not all of it.
void ReportTest::wrongUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("not a date") << QStringList {"--from", "31.31.2026"} << 2 << "--from: \"31.31.2026\" is not a date; write it as 2026-12-01 or as 01.12.2026";
    QTest::newRow("empty period") << QStringList {"--from", "2026-03-05", "--to", "2026-03-04"} << 2 << "--from comes after --to";
    QTest::newRow("unknown group") << QStringList {"--group", "Z-9"} << 1 << "There is no group \"Z-9\"";
    // One unknown group refuses the whole report, even though group 10 exists.
    QTest::newRow("unknown group code") << QStringList {"--group", "10", "--group", "77"} << 1 << "There is no group \"77\"";
    QTest::newRow("unknown student") << QStringList {"--student", "77"} << 1 << "There is no student 77";
    // A group may be given by name or by code, but a student and a discipline by code alone.
    QTest::newRow("student by name") << QStringList {"--student", "Андреев"} << 2 << "--student must be a whole number";
    QTest::newRow("unknown discipline") << QStringList {"--discipline", "77"} << 1 << "There is no discipline 77";
    QTest::newRow("discipline by name") << QStringList {"--discipline", "Физика"} << 2 << "--discipline must be a whole number";
    QTest::newRow("group without value") << QStringList {"--group"} << 2 << "--group needs a value.";
    QTest::newRow("no output") << QStringList {"--no-output"} << 2 << "knows no option --no-output";
}

void ReportTest::wrongUse()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, text);
    CourseFixture f;
    QVERIFY(f.isValid());
    KnownCourse(f);
    const QString file = tmp_.filePath(QStringLiteral("refused.html"));
    const AdminResult r = RunAdmin(QStringList {QStringLiteral("report"), f.root(), QStringLiteral("--output"), file} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(text), qPrintable(r.err));
    // A refused run must leave no file behind. No other test writes this name, so a file found
    // here comes from this run or an earlier row.
    QVERIFY(!QFileInfo::exists(file));

    // The missing --output is tried apart from the rows, because the command above always passes
    // one.
    const AdminResult noOutput = RunAdmin({QStringLiteral("report"), f.root()});
    QCOMPARE(noOutput.code, 2);
    QVERIFY2(noOutput.err.contains(QStringLiteral("give --output FILE.html")), qPrintable(noOutput.err));
}

// The page as a browser shows and prints it: something drawn, nothing fetched, no console
// message, A4 pages with each group on pages of its own.
void ReportTest::pageInABrowser()
{
    HeadlessChromium browser;
    UC_REQUIRE_CHROMIUM(browser);
    CourseFixture f;
    QVERIFY(f.isValid());
    KnownCourse(f);
    // If this name ran as a script it would change the page's title, which is compared below.
    f.addStudent(5, QStringLiteral("<script>document.title='x'</script>"), 10, QStringLiteral("h"));
    QByteArray html;
    QVERIFY(report(f, {}, &html).error.isEmpty());
    // The same path report() has just written; the browser opens that file.
    const QString page = tmp_.filePath(QStringLiteral("report.html"));

    // Empty when the run ended well, fetched nothing and logged nothing from the page.
    const auto trouble = [](const HeadlessChromium::Result& r, const char* what) {
        // The order matters: a run that did not end well or whose network log can't be read may
        // have an empty list of requests, which would prove nothing.
        if (!r.finished || r.exitCode != 0)
            return QStringLiteral("%1: exit code %2\n%3").arg(QLatin1String(what)).arg(r.exitCode).arg(QString::fromUtf8(r.log.right(3000)));
        if (!r.netLogError.isEmpty())
            return QStringLiteral("%1: %2").arg(QLatin1String(what), r.netLogError);
        if (!r.pageRequests.isEmpty())
            return QStringLiteral("%1 fetched: %2").arg(QLatin1String(what), r.pageRequests.join(QLatin1Char(' ')));
        if (!r.console.isEmpty())
            return QStringLiteral("%1, console: %2").arg(QLatin1String(what), r.console.join(QLatin1Char('\n')));
        return QString();
    };

    const QString png = tmp_.filePath(QStringLiteral("report.png"));
    const QString shown = trouble(browser.screenshot(page, png, QSize(1000, 1400)), "screenshot");
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QImage shot(png);
    QVERIFY2(!shot.isNull(), "no screenshot");
    // Counts dark and coloured points on every second pixel of every second row. A shot of 1000 by
    // 1400 gives 350000 samples, so the checks ask for more than 1750 dark and more than 700
    // coloured ones.
    qsizetype inked = 0, coloured = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            inked += c.lightness() < 128;
            // Black, white and grey have no saturation, so plain text and paper don't count as
            // coloured.
            coloured += c.hsvSaturation() > 60;
        }
    const qsizetype sampled = qsizetype(shot.width() / 2) * (shot.height() / 2);
    QVERIFY2(inked > sampled / 200, qPrintable(QStringLiteral("%1 of %2 dark").arg(inked).arg(sampled))); // text
    QVERIFY2(coloured > sampled / 500, qPrintable(QStringLiteral("%1 of %2 coloured").arg(coloured).arg(sampled))); // grades, bars

    // This is the document as the browser holds it after loading, so the effect of a script that
    // ran would be visible in it.
    const HeadlessChromium::Result dom = browser.dumpDom(page);
    QVERIFY2(trouble(dom, "dump-dom").isEmpty(), qPrintable(trouble(dom, "dump-dom")));
    QVERIFY(dom.output.contains("data-last=\"3\""));
    QVERIFY(dom.output.contains("&lt;script&gt;document.title='x'&lt;/script&gt;"));
    QVERIFY(dom.output.contains("<title>Отчёт об успеваемости</title>"));

    const QString pdf = tmp_.filePath(QStringLiteral("report.pdf"));
    const QString printed = trouble(browser.printToPdf(page, pdf), "print-to-pdf");
    QVERIFY2(printed.isEmpty(), qPrintable(printed));
    QString error;
    // An empty list means that the sizes could not be read, and error then says why.
    const QList<QSizeF> pages = HeadlessChromium::PdfPageSizes(pdf, &error);
    QVERIFY2(!pages.isEmpty(), qPrintable(error));
    for (const QSizeF& s : pages) // A4: 595 × 842 points
        QVERIFY2(qAbs(s.width() - 595.3) < 2 && qAbs(s.height() - 841.9) < 2,
                 qPrintable(QStringLiteral("%1 x %2 pts").arg(s.width()).arg(s.height())));
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size()))); // the header, then a page per group
}

// What the browser checks above would see: a page that fetches and runs something.
void ReportTest::browserLogsShowWhatAPageDoes()
{
    // Guards the test above: its empty lists mean something only if a page that does fetch and log
    // fills them.
    HeadlessChromium browser;
    UC_REQUIRE_CHROMIUM(browser);
    const QString page = tmp_.filePath(QStringLiteral("noisy.html"));
    QFile out(page);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Nothing has to answer at this local address; the attempt to fetch the picture is what must
    // be recorded.
    out.write("<!DOCTYPE html><html><body><img src=\"http://127.0.0.1:9/x.png\"/>"
              "<script>console.error('from the page')</script></body></html>");
    out.close();
    const HeadlessChromium::Result r = browser.dumpDom(page);
    QVERIFY2(r.finished && r.netLogError.isEmpty(), qPrintable(r.netLogError));
    // The list is compared whole, so requests the browser makes on its own account must not be in
    // it.
    QCOMPARE(r.pageRequests, QStringList {QStringLiteral("http://127.0.0.1:9/x.png")});
    QVERIFY2(r.console.join(QLatin1Char('\n')).contains(QStringLiteral("from the page")), r.log.constData());
}

// Grade grids of 12 and 40 tests and a long name, printed: every test's column, every
// name and the averages lie on the A4 pages, in type no smaller than 8 pt, and no table is
// shrunk to fit.
void ReportTest::everyTestPrintsOnA4Portrait()
{
    HeadlessChromium browser;
    UC_REQUIRE_CHROMIUM(browser);
    CourseFixture f;
    QVERIFY(f.isValid());
    const QString longName = QStringLiteral("Петрова-Водкина Александра Вячеславовна Тестовая-Длинная Юля"); // 60 characters
    // The length is pinned because the test is about a name of this size: a shorter one would
    // weaken the check of the columns.
    QCOMPARE(longName.size(), 60);
    f.addKind(8, QStringLiteral("Тест"));
    // Counts on through both groups, 1 to 12 in the first and 13 to 52 in the second, and serves
    // as the code of both topic and lesson. The codes thus stay unique, and after the loop it
    // holds the number of tests.
    int topic = 0;
    // Each group gets its own speciality and discipline, so its grid has its own tests as columns
    // and none of the other group's.
    for (const auto& [group, tests] : {std::pair{1, 12}, std::pair{2, 40}}) {
        f.addSpec(group, QStringLiteral("Специальность %1").arg(group));
        f.addGroup(10 * group, QStringLiteral("Группа-%1").arg(group), group);
        f.addStudent(10 * group + 1, longName, 10 * group, QStringLiteral("p%1").arg(group));
        f.addStudent(10 * group + 2, QStringLiteral("Ким Ли"), 10 * group, QStringLiteral("q%1").arg(group));
        f.addDiscipline(group, QStringLiteral("Предмет"));
        f.addSpecDisc(group, group);
        for (int t = 0; t < tests; ++t) {
            ++topic;
            // The name has no blank, so the printed header should come back as one word; padding
            // gives "Тема01" and "Тема52" the same length.
            f.addTopic(topic, QStringLiteral("Тема%1").arg(topic, 2, 10, QLatin1Char('0')), group);
            f.addLesson({.nn = topic, .nUroka = topic, .kodTema = topic, .kodDisz = group, .wid = 8, .path = QStringLiteral("t"), .kolWo = 25});
            // The long name's average: 4,5 in the first group, 3,5 in the second.
            f.addJournal(10 * group + 1, QDate(2026, 3, 2), group == 1 ? (t % 2 ? 4 : 5) : (t % 2 ? 2 : 5), topic);
        }
    }
    QByteArray html;
    QVERIFY(report(f, {}, &html).error.isEmpty());
    // These are the two ways in CSS to shrink a table so that it fits.
    QVERIFY(!html.contains("zoom") && !html.contains("scale("));
    const QString pdf = tmp_.filePath(QStringLiteral("wide.pdf"));
    const HeadlessChromium::Result printed = browser.printToPdf(tmp_.filePath(QStringLiteral("report.html")), pdf);
    QVERIFY2(printed.finished && printed.exitCode == 0, printed.log.right(2000).constData());

    // The words that lie on the pages, with their boxes (pdftotext lists nothing beyond the paper).
    QProcess text;
    // The tool writes XML with page and word elements and their coordinates in points. If it can't
    // be started, waitForFinished() returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
    QXmlStreamReader x(text.readAllStandardOutput());
    struct Word {
        QString text;
        QRectF box;
    };
    QList<QList<Word>> pages;
    double pageWidth = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = x.attributes();
        const auto at = [&](const char* n) { return a.value(QLatin1String(n)).toDouble(); };
        if (x.name() == QLatin1String("page")) {
            pageWidth = at("width");
            pages.append(QList<Word>());
        } else if (x.name() == QLatin1String("word")) {
            // The box is worked out before readElementText(), which moves the reader on to the end
            // of the word.
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            pages.last().append({x.readElementText(), box});
        }
    }
    QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
    QVERIFY2(qAbs(pageWidth - 595.3) < 2, qPrintable(QString::number(pageWidth))); // A4 portrait

    // What a grid's row shows, read along the line of the word that starts it ("Студент" for
    // the column headers, a student's first name for the row): the cells start at its top.
    const auto along = [&](const QString& first) {
        // Takes every occurrence of the word on every page, so a grid that goes on in a further
        // table or on another page is covered too. Tops within 1.5 points count as the same line,
        // and the starting word is part of the result.
        QStringList shown;
        for (const QList<Word>& page : pages)
            for (const Word& start : page)
                if (start.text == first)
                    for (const Word& w : page)
                        if (qAbs(w.box.top() - start.box.top()) < 1.5)
                            shown << w.text;
        return shown;
    };
    const QStringList headers = along(QStringLiteral("Студент"));
    // The comparison is with whole words, so a header cut off or broken in two counts as missing.
    for (int t = 1; t <= topic; ++t)
        QVERIFY2(headers.contains(QStringLiteral("Тема%1").arg(t, 2, 10, QLatin1Char('0'))), qPrintable(headers.join(' ')));
    QCOMPARE(headers.count(QStringLiteral("Средний")), 2); // the average's column, once in each group
    const QStringList rows = along(QStringLiteral("Петрова-Водкина"));
    QVERIFY2(rows.contains(QStringLiteral("4,5")) && rows.contains(QStringLiteral("3,5")), qPrintable(rows.join(' ')));
    // Each part of the name has to be found at least twice, since the student stands in two
    // groups. A printed word counts if it begins or ends the part: "Тестовая-" and "Длинная" both
    // count for "Тестовая-Длинная".
    for (const QString& part : longName.split(QLatin1Char(' '))) {
        int found = 0; // in either group's grids; a line may end after a hyphen
        for (const QList<Word>& page : pages)
            for (const Word& w : page)
                found += part.startsWith(w.text) || part.endsWith(w.text) ? 1 : 0;
        QVERIFY2(found >= 2, qPrintable(part));
    }
    // Starts above the height of any word on an A4 page, so that the first word replaces it.
    double lowest = 1000;
    QString lowestWord;
    for (const QList<Word>& page : pages)
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (page[i].box.height() < lowest) {
                lowest = page[i].box.height();
                lowestWord = page[i].text;
            }
            // Columns too narrow for their text would print words over each other.
            for (qsizetype j = i + 1; j < page.size(); ++j) {
                // Two boxes fail when they share at least half a point both across and down;
                // neighbours that merely touch pass. Each pair on a page is compared once.
                const QRectF both = page[i].box.intersected(page[j].box);
                QVERIFY2(both.width() < 0.5 || both.height() < 0.5,
                         qPrintable(QStringLiteral("\"%1\" over \"%2\"").arg(page[i].text, page[j].text)));
            }
        }
    // A box holds the font's ascent and descent: 8 pt type gives a box above 9 pt.
    qInfo("lowest word box: \"%s\" %.1f pt", qPrintable(lowestWord), lowest);
    QVERIFY2(lowest >= 8, qPrintable(QStringLiteral("\"%1\": %2 pt").arg(lowestWord).arg(lowest)));
}

// The main function needs just the class declaration, so the test functions defined further down
// run as well. The moc include has to follow the class it describes.
QTEST_GUILESS_MAIN(ReportTest)
#include "ReportTest.moc"

// The known course with test 950 of four questions (key A, B, =C<i>, D) and four attempts
// whose answers are kept: 1 and 2 by Андреев, 3 and 4 by Борисова, all on 10 March.
void AnswersCourse(CourseFixture& f)
{
    KnownCourse(f);
    f.addLesson({.nn = 950, .nUroka = 950, .kodTema = 7, .kodDisz = 5, .wid = 8, .path = QStringLiteral("t9"), .kolWo = 4});
    // One line for each question in order, so the third line is the key of question 3.
    const QByteArray key = "A\r\nB\r\n=C<i>\r\nD\r\n";
    // The two backends keep the key in different places: the server in a table, filled from a list
    // of lines, the other in a file in the test's folder. The empty piece after the last line end
    // is dropped so that it doesn't become a fifth key.
    if (f.server()) {
        QSqlDatabase db = f.db();
        schema::StoreKey(db, QStringLiteral("t9"), QString::fromLatin1(key).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    } else {
        f.writeFile(QStringLiteral("t9\\otwet.txt"), key);
    }
    // Question 4 is in none of the attempts, which gives the row for a question never drawn. The
    // last attempt has question 1 twice, first wrong and then right.
    const QList<QList<QList<int>>> attempts { // question, choice (0 none, 1-5 A-E), right
        {{1, 1, 1}, {2, 2, 1}, {3, 4, 0}},
        {{1, 1, 1}, {2, 2, 1}, {3, 4, 0}},
        {{1, 1, 1}, {2, 4, 0}, {3, 0, 0}},
        {{1, 2, 0}, {1, 1, 1}, {3, 4, 0}},
    };
    for (qsizetype a = 0; a < attempts.size(); ++a) {
        f.addJournal(a < 2 ? 1 : 2, QDate(2026, 3, 10), 3, 950);
        // The answers refer to the journal row by its key. The row just added has the highest one,
        // so it must be read before the next attempt is written.
        const QVariant row = f.value(QStringLiteral("SELECT MAX(rowid) FROM jurnal"));
        for (qsizetype s = 0; s < attempts[a].size(); ++s)
            f.exec(QStringLiteral("INSERT INTO otwety (kod_zapisi, nomer, wopros, wybor, werno) VALUES (?, ?, ?, ?, ?)"),
                   {row, int(s + 1), attempts[a][s][0], attempts[a][s][1], attempts[a][s][2]});
    }
}

// Four attempts at a test of four questions with known answers (key A, B, C):
//   1: A+ B+ D-  (2 right)   2: A+ B+ D-  (2)   3: A+ D- none- (1)   4: B- A+ D- (1; question 1 twice)
// Ranked by right count, ties by row key: bottom group 3, 4; top group 1, 2 (ceil(0.27 · 4) = 2).
// The third key line begins with "=" and holds markup: a spreadsheet and a page show it as text.
// The same figures on the server, whose key is in its key table.
void ReportTest::questionAnalysis_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("page");   // drawn right facility discrimination choices(A..E,none)
    QTest::addColumn<QString>("csv");
    // Each question is tried on both backends with the same expected figures, which makes eight
    // rows.
    for (Backend backend : {Backend::SQLite, Backend::Server}) {
        // Five slots, four right: 0.800. The top group has 2 of 2 right, the bottom group 2 of 3
        // because attempt 4 drew the question twice; 1 - 0.667 = 0.333.
        QTest::addRow("%s: easy, discriminating", qPrintable(BackendName(backend))) << backend << 1 << "5 4 0.800 0.333 4,1,0,0,0,0" << "950,1,5,4,0.800,0.333,4,1,0,0,0,0,A";
        // The top group has 2 of 2 right, and the bottom group drew it once and was wrong, so the
        // discrimination is 1.000.
        QTest::addRow("%s: only the top group right", qPrintable(BackendName(backend))) << backend << 2 << "3 2 0.667 1.000 0,2,0,1,0,0" << "950,2,3,2,0.667,1.000,0,2,0,1,0,0,B";
        // In the CSV the key gets an apostrophe in front, so that a spreadsheet takes it as text
        // and not as a formula.
        QTest::addRow("%s: nobody right, wrong letter", qPrintable(BackendName(backend))) << backend << 3 << "4 0 0.000 0.000 0,0,0,3,0,1" << "950,3,4,0,0.000,0.000,0,0,0,3,0,1,\"'=C<i>\"";
        // Facility and discrimination are empty and not zero, since there is nothing to divide by.
        // Two empty values joined by blanks leave the three blanks in a row.
        QTest::addRow("%s: never drawn", qPrintable(BackendName(backend))) << backend << 4 << "0 0   0,0,0,0,0,0" << "950,4,0,0,,,0,0,0,0,0,0,D";
    }
}

void ReportTest::questionAnalysis()
{
    QFETCH(Backend, backend);
    QFETCH(int, question);
    QFETCH(QString, page);
    QFETCH(QString, csv);
    CourseFixture f({.backend = backend});
    QVERIFY(f.isValid());
    AnswersCourse(f);
    const QString html = tmp_.filePath(QStringLiteral("items.html"));
    const QString items = tmp_.filePath(QStringLiteral("items.csv"));
    // A server course is named by its connection, the other kind by its folder; the rest of the
    // command line is the same.
    const QStringList store = f.server() ? QStringList {QStringLiteral("--server"), f.serverConnInfo()} : QStringList {f.root()};
    const AdminResult r = RunAdmin(QStringList {QStringLiteral("report")} + store + QStringList {QStringLiteral("--group"), QStringLiteral("10"),
                                    QStringLiteral("--output"), html, QStringLiteral("--items"), items, QStringLiteral("--header=fields")});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    const QString text = QString::fromUtf8(ReadAll(html));
    QVERIFY2(ReadPage(text.toUtf8()).error.isEmpty(), qPrintable(ReadPage(text.toUtf8()).error));
    // The pattern fixes the order of the attributes as well as their values. The two rates may be
    // empty, which is how a question never drawn appears.
    const QRegularExpression row(QStringLiteral("<tr class=\"item\" data-test=\"950\" data-question=\"%1\" data-drawn=\"(\\d+)\" "
                                                "data-right=\"(\\d+)\" data-facility=\"([^\"]*)\" data-discrimination=\"([^\"]*)\" "
                                                "data-choices=\"([^\"]*)\"").arg(question));
    const QRegularExpressionMatch m = row.match(text);
    QVERIFY2(m.hasMatch(), "no row of the question");
    QCOMPARE(QStringList({m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)}).join(QLatin1Char(' ')), page);
    // Only question 3 is one to look at: nobody right, and the top group prefers D.
    QCOMPARE(text.contains(QStringLiteral("data-test=\"950\" data-question=\"%1\">").arg(question)), question == 3);
    QVERIFY(text.contains(QStringLiteral("сильная группа чаще выбирает D, чем ключ (C)")));
    QVERIFY(text.contains(QStringLiteral("<td class=\"key\">=C&lt;i&gt;</td>")));
    QVERIFY(!text.contains(QStringLiteral("=C<i>")));

    const QByteArray bytes = ReadAll(items);
    // The byte order mark tells a spreadsheet that the file is UTF-8. It is three bytes long and
    // is cut off before the lines are compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("lesson,question,drawn,right,facility,discrimination,A,B,C,D,E,none,key"));
    // Compares whole lines, so an extra or missing field at either end fails.
    QVERIFY2(lines.contains(csv), qPrintable(lines.join(QLatin1Char('\n'))));
}

// A student's attempts slot by slot: tests of the period only, by date and write order;
// attempts written before answers were kept show no slots; a hostile name stays text.
void ReportTest::studentAnswers_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("attempts"); // per attempt: test date grade right: question choice ±
    // On 3 March the 2 stands before the 3 because it was written first. Visits to lectures are
    // not attempts and don't appear. In the attempts at test 950 the first figure is the grade 3
    // and the next the 2 right answers.
    const QString his = "103 2026-03-01 5 -; 103 2026-03-03 2 -; 103 2026-03-03 3 -; 202 2026-03-04 4 -; "
           "950 2026-03-10 3 2: 1A+ 2B+ 3D-; 950 2026-03-10 3 2: 1A+ 2B+ 3D-";
    QTest::newRow("all his tests") << Backend::SQLite << QStringList {"--student", "1"} << his;
    QTest::newRow("all his tests on the server") << Backend::Server << QStringList {"--student", "1"} << his;
    // Drops the chemistry test 202 by its discipline and the attempt of 1 March by its date.
    QTest::newRow("his physics from the 3rd")
        << Backend::SQLite << QStringList {"--student", "1", "--discipline", "5", "--from", "2026-03-03"}
        << "103 2026-03-03 2 -; 103 2026-03-03 3 -; 950 2026-03-10 3 2: 1A+ 2B+ 3D-; 950 2026-03-10 3 2: 1A+ 2B+ 3D-";
    // Her grade dated 20 February lies before the period. In "3—-" the dash is the missing choice
    // and the minus the verdict; the second attempt shows question 1 twice, in the order of the
    // slots.
    QTest::newRow("her March")
        << Backend::SQLite << QStringList {"--student", "2", "--from", "2026-03-01"}
        << "103 2026-03-06 4 -; 950 2026-03-10 3 1: 1A+ 2D- 3—-; 950 2026-03-10 3 1: 1B- 1A+ 3D-";
    // A period without tests gives an empty list, and the page must then say so in words.
    QTest::newRow("no test in the period") << Backend::SQLite << QStringList {"--student", "1", "--to", "2026-02-28"} << "";
}

void ReportTest::studentAnswers()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, args);
    QFETCH(QString, attempts);
    CourseFixture f({.backend = backend});
    QVERIFY(f.isValid());
    AnswersCourse(f);
    const QString hostile = QStringLiteral("<script>alert(1)</script> & \"Ко\"");
    // Takes the student's code from the second argument, so each data row has to begin with
    // --student and its value.
    f.exec(QStringLiteral("UPDATE fio_student SET fio = ? WHERE kod_student = ?"), {hostile, args.value(1).toInt()});
    const QString file = tmp_.filePath(QStringLiteral("student.html"));
    const QStringList store = f.server() ? QStringList {QStringLiteral("--server"), f.serverConnInfo()} : QStringList {f.root()};
    const AdminResult r = RunAdmin(QStringList {QStringLiteral("report")} + store + QStringList {QStringLiteral("--output"), file} + args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray html = ReadAll(file);
    QVERIFY2(ReadPage(html).error.isEmpty(), qPrintable(ReadPage(html).error));
    const QString text = QString::fromUtf8(html);
    QVERIFY(text.contains(QStringLiteral("<h2>Ответы студента: &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Ко&quot;</h2>")));
    QVERIFY(!text.contains(QStringLiteral("<script>")));

    // The attempts as the page lists them: tables of slots, or notes where none were kept.
    QStringList shown;
    // An attempt takes one of two forms: a table with data-right, or the note that its answers
    // were not kept. The dot does not match a line break, so the pattern expects a whole table on
    // one line.
    const QRegularExpression part(QStringLiteral("data-attempt=\"\\d+\" data-test=\"(\\d+)\" data-date=\"([^\"]*)\" data-grade=\"(\\d)\""
                                                 "(?: data-right=\"(\\d+)\">(.*?)</table>|>Ответы этой попытки не сохранены)"));
    // The opening td stands right before the word, so "неверно" can't be matched by its ending
    // "верно".
    const QRegularExpression slot(QStringLiteral("data-question=\"(\\d+)\" data-choice=\"([^\"]+)\">.*?<td>(верно|неверно)</td>"));
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString line = QStringLiteral("%1 %2 %3 ").arg(m.captured(1), m.captured(2), m.captured(3));
        // This group takes no part in the match when the note is shown. An attempt with nothing
        // right would give "0" and not an empty text.
        if (m.captured(4).isEmpty()) {
            shown << line + QLatin1Char('-');
            continue;
        }
        QStringList answers;
        for (auto s = slot.globalMatch(m.captured(5)); s.hasNext();) {
            const QRegularExpressionMatch sm = s.next();
            answers << sm.captured(1) + sm.captured(2) + (sm.captured(3) == QStringLiteral("верно") ? "+" : "-");
        }
        shown << line + m.captured(4) + QStringLiteral(": ") + answers.join(QLatin1Char(' '));
    }
    // Comparing the joined text checks the order as well, and leaves no room for an extra attempt.
    QCOMPARE(shown.join(QStringLiteral("; ")), attempts);
    QCOMPARE(text.contains(QStringLiteral("За период студент не выполнял тестов.")), attempts.isEmpty());
}

namespace {

// The group sections of a page by group code, the one-group mark taken out.
QMap<QString, QString> GroupSections(const QByteArray& html)
{
    // The match ends at the first closing section, so it relies on group sections holding no inner
    // one. If the page is a failure message, nothing matches and the map is empty.
    static const QRegularExpression section(QStringLiteral("<section class=\"group( alone)?\" data-group=\"(\\d+)\".*?</section>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QString> out;
    const QString text = QString::fromUtf8(html);
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString s = m.captured(0);
        // The mark is the one difference allowed between a group in the school's report and the
        // same group alone; without this step no two sections would be equal.
        s.replace(QStringLiteral("class=\"group alone\""), QStringLiteral("class=\"group\""));
        out.insert(m.captured(2), s);
    }
    return out;
}

} // namespace

void ReportTest::schoolEqualsEachGroupAlone_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("whole journal") << QStringList {};
    // Limits both the rows read and the lessons shown, so the comparison also covers the filters.
    QTest::newRow("period and discipline") << QStringList {"--from", "2026-03-03", "--to", "2026-03-07", "--discipline", "6"};
}

// A school of many groups is read on several connections at once; each group's section
// is the same as in the report of that group alone.
void ReportTest::schoolEqualsEachGroupAlone()
{
    QFETCH(QStringList, args);
    CourseFixture f;
    QVERIFY(f.isValid());
    KnownCourse(f);
    // Counts from 0 up to and including the given number: 39 gives 40 groups, 119 gives 120
    // students and 2999 gives 3000 journal rows.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    f.exec(numbers.arg(39) + QStringLiteral("INSERT INTO gruppa (kod_gruppa, gruppa, kod_spec) SELECT 1000 + i, 'Г-' || i, 1 + i % 2 FROM n"));
    // Three students a group, names repeated across groups; student 4 is also in group
    // 1000, and student 100 is listed twice there.
    f.exec(numbers.arg(119) + QStringLiteral("INSERT INTO fio_student (kod_student, fio, kod_gruppa) SELECT 100 + i, 'Ученик ' || (i % 7), 1000 + i / 3 FROM n"));
    f.exec(QStringLiteral("INSERT INTO fio_student (kod_student, fio, kod_gruppa) VALUES (4, 'Громов', 1000), (100, 'Ученик 0', 1000)"));
    // Visits and grades of every lesson, some undated, several on a day, one of a lesson
    // the course does not have.
    f.exec(numbers.arg(2999) + QStringLiteral(
               "INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) SELECT 100 + i % 121, "
               "CASE WHEN i % 17 = 0 THEN NULL ELSE date('2026-03-01', '+' || (i % 9) || ' days') END, "
               "CASE WHEN i % 6 IN (2, 4) THEN i % 7 % 6 END, "
               "CASE i % 6 WHEN 0 THEN 101 WHEN 1 THEN 102 WHEN 2 THEN 103 WHEN 3 THEN 201 WHEN 4 THEN 202 ELSE 999 END FROM n"));
    // A failure is returned as text, because a QVERIFY can't leave a lambda that returns a value.
    // GroupSections finds no group in that text, and the comparisons below fail.
    const auto page = [&](const QStringList& extra) {
        const QString file = tmp_.filePath(QStringLiteral("school.html"));
        QFile::remove(file);
        const AdminResult r = RunAdmin(QStringList {QStringLiteral("report"), f.root(), QStringLiteral("--output"), file} + args + extra);
        return r.code == 0 ? ReadAll(file) : QByteArray("failed: ") + r.err.toUtf8();
    };
    const QMap<QString, QString> school = GroupSections(page({}));
    // The 40 groups made here and the two of the known course. It also keeps the loop at the end
    // from passing over an empty map.
    QCOMPARE(school.size(), 42);
    // The program itself opens no store before the report's, so there the readers run
    // without SQLite's memory statistics and their lock: the same sections.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // the dates in Russian, as above
    program.setProcessEnvironment(env);
    // A file of its own, since the lambda removes and rewrites school.html on each call.
    const QString own = tmp_.filePath(QStringLiteral("school-program.html"));
    program.start(QStringLiteral(UC_ADMIN_PROGRAM), QStringList {QStringLiteral("report"), f.root(), QStringLiteral("--output"), own} + args);
    QVERIFY(program.waitForFinished(60000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    // Comparing the maps checks the set of groups along with the text of each section.
    QVERIFY(GroupSections(ReadAll(own)) == school);
    // Runs the report once more for each of the 42 groups. A group missing from its own report
    // gives an empty text and so counts as different.
    for (auto it = school.cbegin(); it != school.cend(); ++it) {
        const QMap<QString, QString> alone = GroupSections(page({QStringLiteral("--group"), it.key()}));
        QVERIFY2(alone.value(it.key()) == it.value(), qPrintable(QStringLiteral("group %1 differs").arg(it.key())));
    }
}
