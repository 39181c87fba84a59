/*
 * Turns a computed ReportData into one self-contained HTML page with inline styles and SVG charts.
 * WriteReportHtml sends the header and the summary to the device first, then the group sections,
 * then the question analysis, an optional student's answers and the unanswered questions. The
 * section builders append to a QString handed to them by reference, so the order of calls is the
 * order on the page. Group sections are built in parallel from the read-only report and written in
 * the order of the list. Figures appear twice in many places: formatted for the reader, and plain
 * in data attributes.
 */
#include "report/ReportHtml.h"

#include "data/DateText.h"
#include "report/SvgChart.h"

#include <QBuffer>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Colours only help: every grade is written as a number, never-opened lessons are marked
// in words, and the print keeps the colours where the printer can.
const char* const kStyle = R"css(
@page { size: A4; margin: 14mm 12mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10.5pt; color: #111;
       margin: 0 auto; padding: 16px; max-width: 1100px; background: #fff; }
h1 { font-size: 18pt; margin: 0 0 8px; }
h2 { font-size: 14pt; margin: 28px 0 6px; border-bottom: 2px solid #333; padding-bottom: 2px; }
h3 { font-size: 11.5pt; margin: 16px 0 6px; }
dl.meta { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; margin: 0 0 12px; }
dl.meta dt { font-weight: bold; }
dl.meta dd { margin: 0; }
p.note { color: #444; font-size: 9pt; margin: 4px 0; }
table { border-collapse: collapse; margin: 4px 0 10px; }
th, td { border: 1px solid #888; padding: 3px 6px; vertical-align: top; }
thead th { background: #eee; font-weight: bold; text-align: center; }
tbody th { text-align: left; font-weight: normal; white-space: nowrap; }
tfoot th, tfoot td { background: #f4f4f4; font-weight: bold; }
td.num { text-align: right; }
td.grade, td.none, td.avg, tfoot td { text-align: center; }
td.grade .last { font-weight: bold; font-size: 11.5pt; }
td.grade .more { display: block; font-size: 7.5pt; color: #333; white-space: nowrap; }
td.none { color: #777; }
.sub { display: block; font-weight: normal; font-size: 8pt; color: #444; }
.g0 { background: #f4b6b6; } .g1 { background: #f7c8a8; } .g2 { background: #fbe0a0; }
.g3 { background: #fff3b0; } .g4 { background: #d4efb4; } .g5 { background: #a9dfa0; }
rect.g0 { fill: #d9534f; } rect.g1 { fill: #e8833a; } rect.g2 { fill: #e7b416; }
rect.g3 { fill: #c9c332; } rect.g4 { fill: #7cb342; } rect.g5 { fill: #388e3c; }
rect.day { fill: #4a78b5; }
tr.topic th { background: #f4f4f4; font-weight: bold; }
tr.never td { background: #fde8e8; }
tr.never td.mark { font-weight: bold; }
.path { font-family: "DejaVu Sans Mono", monospace; font-size: 8pt; color: #444; }
.tests { display: flex; flex-wrap: wrap; gap: 10px; }
figure { margin: 0; border: 1px solid #ccc; padding: 6px; width: 260px; }
figure.days { width: 100%; }
figcaption { font-size: 9pt; margin-bottom: 4px; }
svg.chart { display: block; width: 100%; height: auto; }
svg .axis { stroke: #333; stroke-width: 1; }
svg text { font-size: 10px; fill: #111; font-family: "DejaVu Sans", sans-serif; }
tr.slot.wrong td { background: #fde8e8; }
td.choice { text-align: center; }
td.question { white-space: pre-wrap; max-width: 420px; }
footer { margin-top: 24px; font-size: 8pt; color: #555; }
.print-only, .print-name { display: none; }
@media print {
  body { padding: 0; font-size: 9pt; max-width: none; }
  section.group { break-before: page; }
  section.group.alone { break-before: auto; }
  .screen-only { display: none; }
  .print-only { display: block; }
  tr.print-name { display: table-row; }
  tr.print-name th { background: #fff; border: none; text-align: left; font-weight: bold; padding: 0 0 2px; }
  table.part { width: 100%; table-layout: fixed; }
  table.part th, table.part td { overflow-wrap: anywhere; padding: 2px 3px; }
  table.part col.name { width: 44mm; }
  table.part col.avg { width: 22mm; }
  table.part tbody th { white-space: normal; }
  table.part td.grade .more { white-space: normal; }
  td.grade .more, .sub, .path, p.note, footer { font-size: 8pt; }
  h2, h3 { break-after: avoid; }
  tr, figure { break-inside: avoid; }
  thead { display: table-header-group; }
}
)css";

// Text from the store goes through here or through Shown before it is put into markup. The result
// is already markup text, so passing it through a second time would show the entities themselves.
QString E(const QString& text)
{
    return XmlEscaped(text);
}

// Blank text, including text of spaces alone, becomes a dash so that a cell or heading is not left
// empty. Other text is escaped but keeps its outer spaces, since the trimmed copy serves just for
// the test.
QString Shown(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("—") : E(text);
}

// An invalid date means an open end or a missing date and gives a dash. The data attributes use
// ISO dates instead, so a change of the visible format does not touch them.
QString DateShown(const QDate& d)
{
    return d.isValid() ? E(DateText(d)) : QStringLiteral("—");
}

// Numbers for the reader follow the same locale as the date text, which keeps the decimal
// separator in step with the dates.
QLocale Numbers()
{
    return DateTextLocale();
}

// One decimal, in the reader's locale. Values for data attributes must not come from here, because
// the separator may be a comma.
QString Decimal(double v)
{
    return E(Numbers().toString(v, 'f', 1));
}

// A whole percentage without the sign. Multiplying by 100.0 first keeps the division out of
// integers: 2 of 3 gives 66.67 and so 67, and 1 of 8 gives 12.5 and so 13. An empty group gives 0
// instead of a division by zero.
QString Percent(int part, int whole)
{
    return whole > 0 ? QString::number(std::lround(100.0 * part / whole)) : QStringLiteral("0");
}

// The names pair with the .g0 to .g5 and rect.g0 to rect.g5 rules of kStyle, so cells and chart
// bars share one mapping. A grade outside 0 to 5 gets no class and therefore no colour, but the
// cell still shows its number.
QString GradeClass(int grade)
{
    return grade >= 0 && grade <= 5 ? QStringLiteral("g%1").arg(grade) : QString();
}

// Describes the period as it was asked for, not as the data fills it: an end left open is left out
// of the phrase, and with both open the whole journal is named. The result is already escaped by
// DateShown.
QString Period(const ReportData& r)
{
    if (r.from.isValid() && r.to.isValid())
        return QStringLiteral("с %1 по %2").arg(DateShown(r.from), DateShown(r.to));
    if (r.from.isValid())
        return QStringLiteral("с %1").arg(DateShown(r.from));
    if (r.to.isValid())
        return QStringLiteral("по %1").arg(DateShown(r.to));
    return QStringLiteral("весь журнал");
}

// A running mean that can tell "no grades" from a mean of zero, because it keeps the count beside
// the sum.
struct Averages {
    double sum = 0;
    int count = 0;
    void Add(int v)
    {
        sum += v;
        ++count;
    }
    // For data attributes: two decimals and always a point, whatever the locale. Grades 5, 4 and 4
    // give 4.33 here, while Text rounds the same mean to one decimal. With nothing added the
    // attribute is empty.
    QString Attribute() const { return count ? QString::number(sum / count, 'f', 2) : QString(); }
    QString Text() const { return count ? Decimal(sum / count) : QStringLiteral("—"); }
};

// Returns markup, with both parts already escaped, so callers insert it as it is.
QString TestName(const ReportLesson& t)
{
    return QStringLiteral("%1<span class=\"sub\">%2</span>").arg(Shown(t.topic), Shown(t.discipline));
}

// Tests per printed grid: with the names and the average, six test columns fit the width
// of an A4 page in portrait at a type that stays readable.
constexpr qsizetype kPrintedTests = 6;

// The figures of each test of a group: average, how many wrote it, how many passed (3 and up).
struct TestFigures {
    // Built from the latest grades, not the best ones.
    Averages average;
    int wrote = 0;
    int passed = 0;
};

// The result runs parallel to g.tests: entry i belongs to g.tests[i], and GradeGrid indexes both
// with the same number. A student without a cell for a test is left out of its average and its
// counts, rather than counted as a zero.
QList<TestFigures> FiguresOf(const ReportGroup& g)
{
    QList<TestFigures> f(g.tests.size());
    for (const ReportStudent& s : g.students)
        for (qsizetype i = 0; i < g.tests.size(); ++i)
            if (const ReportCell* c = g.Cell(s.kod, g.tests[i].nUroka)) {
                f[i].average.Add(c->last);
                ++f[i].wrote;
                // The comparison adds 0 or 1. The threshold of 3 stands again in TestCharts and in
                // the visible captions, so the places must change together.
                f[i].passed += c->last >= 3;
            }
    return f;
}

// The grid of the tests [first, last) with the students' names. The screen's grid holds
// every test and carries the figures in data attributes; a printed one holds a part of
// them, and the students' averages stand in the part that holds the last test.
void GradeGrid(QString& h, const ReportGroup& g, const QList<TestFigures>& figures, qsizetype first, qsizetype last,
               bool screen)
{
    // True for the part that ends with the last test. With 8 tests the printed parts are [0, 6)
    // and [6, 8), and the second one has the averages column; the screen's grid ends at the last
    // test and so has it too.
    const bool averages = last == g.tests.size();
    // Gives the attributes with their leading space for the screen, and nothing for print. The
    // same grades are in the page twice, and a reader of the data attributes would otherwise count
    // them twice.
    const auto data = [screen](const QString& attributes) { return screen ? QLatin1Char(' ') + attributes : QString(); };
    h += screen ? QStringLiteral("<table class=\"grades screen-only\">") : QStringLiteral("<table class=\"grades part\">");
    if (!screen) {
        // The columns need their classes because the print style lays these tables out with a
        // fixed layout, where the widths come from the col elements and not from the contents.
        h += QStringLiteral("<colgroup><col class=\"name\"/>");
        for (qsizetype i = first; i < last; ++i)
            h += QStringLiteral("<col/>");
        h += averages ? QStringLiteral("<col class=\"avg\"/></colgroup>") : QStringLiteral("</colgroup>");
    }
    // The span of the title row: names, tests, and the average if it is there. For 8 tests the
    // first part has 1 + 6 = 7 columns and the second 1 + 2 + 1 = 4.
    const qsizetype columns = 1 + (last - first) + (averages ? 1 : 0);
    h += QStringLiteral("<thead>");
    // The title is inside thead so that it is repeated with the column heads when the table runs
    // over several sheets. The range is zero-based with an exclusive end, so first + 1 and last
    // give the inclusive numbers for the reader: [6, 8) reads as tests 7 to 8.
    if (!screen)
        h += QStringLiteral("<tr class=\"print-name\"><th colspan=\"%1\">Группа %2: оценки за тесты %3–%4 из %5</th></tr>")
                 .arg(columns)
                 .arg(Shown(g.name))
                 .arg(first + 1)
                 .arg(last)
                 .arg(g.tests.size());
    h += QStringLiteral("<tr><th scope=\"col\">Студент</th>");
    // Both values go into one arg call, which replaces them in a single pass; a percent sign with
    // a digit in a topic's name is then not taken for a placeholder.
    for (qsizetype i = first; i < last; ++i)
        h += QStringLiteral("<th scope=\"col\"%1>%2</th>")
                 .arg(data(QStringLiteral("data-test=\"%1\"").arg(g.tests[i].nUroka)), TestName(g.tests[i]));
    if (averages)
        h += QStringLiteral("<th scope=\"col\">Средний балл</th>");
    h += QStringLiteral("</tr></thead><tbody>");
    for (const ReportStudent& s : g.students) {
        h += QStringLiteral("<tr%1><th scope=\"row\">%2</th>").arg(data(QStringLiteral("data-student=\"%1\"").arg(s.kod)), Shown(s.fio));
        Averages own;
        // Runs over all the group's tests and not just this part's, because the student's average
        // covers them all. The grade has to be added before the range check skips the cell;
        // otherwise the last printed part would average its own columns alone.
        for (qsizetype i = 0; i < g.tests.size(); ++i) {
            const int test = g.tests[i].nUroka;
            const ReportCell* c = g.Cell(s.kod, test);
            if (c)
                own.Add(c->last);
            if (i < first || i >= last)
                continue;
            // No cell means no grade rows in the period. The zero attempts are still written for
            // the screen's grid, so each student and test pair has a cell there and the columns
            // stay aligned.
            if (!c) {
                h += QStringLiteral("<td class=\"none\"%1>—</td>").arg(data(QStringLiteral("data-test=\"%1\" data-attempts=\"0\"").arg(test)));
                continue;
            }
            h += QStringLiteral("<td class=\"grade %1\"%2><span class=\"last\">%3</span>"
                                "<span class=\"more\">лучшая %4, попыток %5</span></td>")
                     .arg(GradeClass(c->last),
                          data(QStringLiteral("data-test=\"%1\" data-last=\"%2\" data-best=\"%3\" data-attempts=\"%4\"")
                                   .arg(test)
                                   .arg(c->last)
                                   .arg(c->best)
                                   .arg(c->attempts)))
                     .arg(c->last)
                     .arg(c->best)
                     .arg(c->attempts);
        }
        // A student without grades gets a dash as text and an empty attribute, so the absence is
        // not read as an average of zero.
        if (averages)
            h += QStringLiteral("<td class=\"%1\"%2>%3</td>")
                     .arg(screen ? QStringLiteral("avg") : QStringLiteral("student-avg"),
                          data(QStringLiteral("data-average=\"%1\"").arg(own.Attribute())), own.Text());
        h += QStringLiteral("</tr>");
    }
    // Fills the averages column in the three footer rows. It is empty exactly when the column is
    // absent, so each row keeps the same number of cells as the head.
    const QString tail = averages ? QStringLiteral("<td></td>") : QString();
    h += QStringLiteral("</tbody><tfoot><tr><th scope=\"row\">Средний балл</th>");
    // The figures are indexed with the group-wide i, not with i - first, since the list covers all
    // the tests whichever part is printed.
    for (qsizetype i = first; i < last; ++i)
        h += QStringLiteral("<td%1>%2</td>")
                 .arg(data(QStringLiteral("data-test=\"%1\" data-average=\"%2\"").arg(g.tests[i].nUroka).arg(figures[i].average.Attribute())),
                      figures[i].average.Text());
    h += tail + QStringLiteral("</tr><tr><th scope=\"row\">Писали тест</th>");
    // The count is set against all students of the group, so those who never wrote the test stay
    // visible in the figure.
    for (qsizetype i = first; i < last; ++i)
        h += QStringLiteral("<td%1>%2 из %3</td>")
                 .arg(data(QStringLiteral("data-test=\"%1\" data-taken=\"%2\"").arg(g.tests[i].nUroka).arg(figures[i].wrote)))
                 .arg(figures[i].wrote)
                 .arg(g.students.size());
    h += tail + QStringLiteral("</tr><tr><th scope=\"row\">Сдали (оценка 3 и выше)</th>");
    // Also out of the whole group, not out of those who wrote: with 20 students, 10 who wrote and
    // 8 who passed, the cell says 8 of 20.
    for (qsizetype i = first; i < last; ++i)
        h += QStringLiteral("<td%1>%2 из %3</td>")
                 .arg(data(QStringLiteral("data-test=\"%1\" data-passed=\"%2\"").arg(g.tests[i].nUroka).arg(figures[i].passed)))
                 .arg(figures[i].passed)
                 .arg(g.students.size());
    h += tail + QStringLiteral("</tr></tfoot></table>");
}

// Writes the grid in two forms, and the style sheet chooses between them by the medium. A group
// without tests gets a note in place of the tables.
void GradesTable(QString& h, const ReportGroup& g)
{
    h += QStringLiteral("<h3>Оценки за тесты</h3>");
    if (g.tests.isEmpty()) {
        h += QStringLiteral("<p class=\"note\">Тестов в выбранных дисциплинах нет.</p>");
        return;
    }
    h += QStringLiteral("<p class=\"note\">В ячейке — последняя оценка (по дате, при равных датах — по порядку "
                        "записи), под ней лучшая оценка и число попыток. Средний балл — по последним оценкам.</p>");
    // Computed once for the group and shared by the screen's grid and the printed parts, so their
    // footers cannot differ.
    const QList<TestFigures> figures = FiguresOf(g);
    GradeGrid(h, g, figures, 0, g.tests.size(), true);
    // On paper the tests go in parts across the page's width, each with the names again.
    h += QStringLiteral("<div class=\"print-only\">");
    // With 13 tests the parts are [0, 6), [6, 12) and [12, 13); the min cuts the last one to what
    // is left. GradeGrid relies on that exact end to recognise the part with the averages.
    for (qsizetype first = 0; first < g.tests.size(); first += kPrintedTests)
        GradeGrid(h, g, figures, first, std::min(first + kPrintedTests, g.tests.size()), false);
    h += QStringLiteral("</div>");
}

// Draws how the latest grades of each test are spread. A test that nobody wrote keeps its figure,
// with zero counts.
void TestCharts(QString& h, const ReportGroup& g)
{
    if (g.tests.isEmpty())
        return;
    h += QStringLiteral("<h3>Распределение оценок по тестам</h3><div class=\"tests\">");
    for (const ReportLesson& t : g.tests) {
        int counts[6] = {0, 0, 0, 0, 0, 0};
        int taken = 0, passed = 0;
        for (const ReportStudent& s : g.students)
            if (const ReportCell* c = g.Cell(s.kod, t.nUroka)) {
                ++taken;
                passed += c->last >= 3;
                // The bound protects the array of six counters. A grade outside 0 to 5 still
                // counts as written, and as passed from 3 up, but adds to no bar, so the bars may
                // sum to less than the number who wrote.
                if (c->last >= 0 && c->last <= 5)
                    ++counts[c->last];
            }
        const int students = int(g.students.size());
        SvgBarChart chart(QStringLiteral("Последние оценки: %1, %2").arg(t.discipline, t.topic));
        chart.SetAxes(QStringLiteral("оценка"), QStringLiteral("студентов"));
        // All six grades are added even when their count is zero, so the charts of different tests
        // have the same axis and can be compared at a glance.
        for (int grade = 0; grade <= 5; ++grade)
            chart.Add({QString::number(grade), counts[grade], GradeClass(grade), QString::number(grade)});
        // The placeholders %2, %3 and %4 occur in both the attributes and the caption, and one arg
        // replaces each of their occurrences; the two therefore show the same numbers.
        h += QStringLiteral("<figure class=\"test\" data-test=\"%1\" data-taken=\"%2\" data-students=\"%3\" "
                            "data-share=\"%4\"><figcaption><b>%5</b> › %6<br/>писали тест: %2 из %3 (%4 %)<br/>"
                            "сдали (оценка 3 и выше): %7 из %3</figcaption>")
                 .arg(t.nUroka)
                 .arg(taken)
                 .arg(students)
                 .arg(Percent(taken, students), Shown(t.discipline), Shown(t.topic))
                 .arg(passed);
        h += chart.ToSvg(250, 120);
        h += QStringLiteral("</figure>");
    }
    h += QStringLiteral("</div>");
}

// Relies on the order of g.lessons: lessons of one discipline and topic must be neighbours, since
// a heading row is written at each change and a scattered topic would get several.
void VisitsTable(QString& h, const ReportGroup& g)
{
    h += QStringLiteral("<h3>Посещение уроков</h3>");
    if (g.lessons.isEmpty()) {
        h += QStringLiteral("<p class=\"note\">Уроков в выбранных дисциплинах нет.</p>");
        return;
    }
    const int students = int(g.students.size());
    // The arguments follow the placeholders' numbers, not their places in the text: the student
    // count is %1 although the group's name, %2, comes first on the page.
    h += QStringLiteral("<table class=\"visits\"><thead><tr class=\"print-name\"><th colspan=\"4\">Группа %2: посещение уроков</th></tr>"
                        "<tr><th scope=\"col\">Урок</th><th scope=\"col\">Файл</th>"
                        "<th scope=\"col\">Открыли (из %1)</th><th scope=\"col\">Открытий</th></tr></thead><tbody>")
             .arg(students)
             .arg(Shown(g.name));
    QString topic;
    bool first = true;
    for (const ReportLesson& l : g.lessons) {
        // The null character separates the two names, so that "ab" with "c" and "a" with "bc" do
        // not give the same key and merge under one heading.
        const QString here = l.discipline + QChar(0) + l.topic;
        if (first || here != topic) {
            h += QStringLiteral("<tr class=\"topic\"><th colspan=\"4\" scope=\"rowgroup\">%1 › %2</th></tr>")
                     .arg(Shown(l.discipline), Shown(l.topic));
            topic = here;
            first = false;
        }
        // Decided by the number of the group's students who opened the lesson. The row then gets a
        // class for the colour and also words, which remain readable on a printer without colours.
        const bool never = l.students == 0;
        h += QStringLiteral("<tr class=\"lesson%1\" data-lesson=\"%2\" data-students=\"%3\" data-visits=\"%4\">"
                            "<td>%5</td><td class=\"path\">%6</td>")
                 .arg(never ? QStringLiteral(" never") : QString())
                 .arg(l.nUroka)
                 .arg(l.students)
                 .arg(l.visits)
                 .arg(Shown(l.kind), Shown(l.path));
        if (never)
            h += QStringLiteral("<td class=\"num mark\">никто не открывал</td><td class=\"num\">0</td></tr>");
        else
            h += QStringLiteral("<td class=\"num\">%1 (%2 %)</td><td class=\"num\">%3</td></tr>")
                     .arg(l.students)
                     .arg(Percent(l.students, students))
                     .arg(l.visits);
    }
    h += QStringLiteral("</tbody></table>");
}

// Shows one entry per calendar day. The asked period sets the ends, and an open end is taken from
// the days that have visits.
void VisitsPerDay(QString& h, const ReportData& r, const ReportGroup& g)
{
    h += QStringLiteral("<h3>Посещения по дням</h3>");
    QDate from = r.from, to = r.to;
    if (!g.visitsPerDay.isEmpty()) {
        // The map is ordered by date, so its first and last keys are the earliest and the latest
        // day with visits. Both calls need a map that is not empty, which the enclosing check
        // ensures.
        if (!from.isValid())
            from = g.visitsPerDay.firstKey();
        if (!to.isValid())
            to = g.visitsPerDay.lastKey();
    }
    // A group without visits gets the note even when both ends were asked for, instead of a chart
    // of zeros.
    if (g.visitsPerDay.isEmpty() || !from.isValid() || !to.isValid()) {
        h += QStringLiteral("<p class=\"note\">За период никто из группы не открывал уроков.</p>");
        return;
    }
    int total = 0;
    SvgBarChart chart(QStringLiteral("Посещения по дням, %1").arg(g.name));
    chart.SetAxes(QStringLiteral("день"), QStringLiteral("открытий"));
    // Walks the calendar rather than the map, because the map holds just the days with visits.
    // With visits on the 1st and the 3rd and an open period, the chart gets three entries and the
    // 2nd has the default of 0.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const int n = g.visitsPerDay.value(d);
        total += n;
        chart.Add({DateText(d), n, QStringLiteral("day"), d.toString(Qt::ISODate)});
    }
    h += QStringLiteral("<figure class=\"days\" data-total=\"%1\"><figcaption>Открытий уроков за день, %2 — %3; "
                        "всего %1</figcaption>")
             .arg(total)
             .arg(DateShown(from), DateShown(to));
    h += chart.ToSvg(700, 150);
    h += QStringLiteral("</figure>");
}

// For the reader: two decimals in the page's locale. A missing value gives empty text, so the
// table puts its own dash in that case.
QString Fraction(const std::optional<double>& v)
{
    return v ? E(Numbers().toString(*v, 'f', 2)) : QString();
}

// For data attributes: three decimals with a point. An empty attribute means that the figure could
// not be computed, which is not the same as 0.000.
QString Attribute(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'f', 3) : QString();
}

// Position l here belongs to index l + 1 in the choice counters, because index 0 holds the
// questions left without an answer. Code that goes from a letter to a counter adds 1, and code
// that goes from a choice to a letter subtracts 1.
const QString kChoiceLetters = QStringLiteral("ABCDE");

// Why a teacher should look at a question; empty: nothing to say.
QStringList Concerns(const ReportItem& i)
{
    QStringList c;
    // Without a facility there is no basis for judging the question, so the other checks are
    // skipped too.
    if (!i.facility)
        return c;
    // Both limits are strict: a share of exactly 0.2 or 0.95 raises no remark.
    if (*i.facility < 0.2)
        c << QStringLiteral("верно ответили меньше 20 %: вопрос очень труден или ключ неверен");
    if (*i.facility > 0.95)
        c << QStringLiteral("верно ответили больше 95 %: вопрос почти ничего не проверяет");
    // A missing discrimination is not treated as zero or negative; the check applies just when
    // there is a value.
    if (i.discrimination && *i.discrimination < 0)
        c << QStringLiteral("сильные студенты отвечают хуже слабых: формулировка или ключ сбивают");
    const QString key = i.KeyLetters();
    int keyCount = 0;
    // A key may have several letters, and the most chosen of them is what the wrong letters are
    // measured against. With no letters the count stays 0, so a single choice by the top group is
    // enough for the remark below.
    for (QChar k : key)
        keyCount = std::max(keyCount, i.topChoices[1 + kChoiceLetters.indexOf(k)]);
    // Take key B with topChoices 1, 2, 5, 7, 0, 0, where the first is "no answer". The key's count
    // is 5; A with 2 is below it, B is skipped as the key, and C with 7 is named. A tie raises
    // nothing.
    for (int l = 0; l < 5; ++l)
        if (!key.contains(kChoiceLetters[l]) && i.topChoices[l + 1] > keyCount) {
            c << QStringLiteral("сильная группа чаще выбирает %1, чем ключ%2: проверьте строку ключа")
                     .arg(kChoiceLetters[l], key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key));
            // One letter is enough to send the teacher to the key, so the first in alphabetical
            // order is named, which need not be the most chosen.
            break;
        }
    return c;
}

// Writes a row per question, with the exact figures in the attributes and the rounded ones in the
// cells.
void ItemsTable(QString& h, const ReportItemTest& t)
{
    h += QStringLiteral("<table class=\"items\" data-test=\"%1\"><thead><tr><th scope=\"col\">Вопрос</th>"
                        "<th scope=\"col\">Выпал</th><th scope=\"col\">Верно</th><th scope=\"col\">Доля верных</th>"
                        "<th scope=\"col\">Различение</th><th scope=\"col\">A</th><th scope=\"col\">B</th>"
                        "<th scope=\"col\">C</th><th scope=\"col\">D</th><th scope=\"col\">E</th>"
                        "<th scope=\"col\">Без ответа</th><th scope=\"col\">Ключ</th></tr></thead><tbody>")
             .arg(t.nUroka);
    for (const ReportItem& i : t.items) {
        QStringList choices;
        // The counters keep "no answer" at index 0, but the table has it after E. The attribute
        // follows the table, so its list reads A, B, C, D, E, no answer.
        for (int c = 1; c <= 5; ++c)
            choices << QString::number(i.choices[c]);
        choices << QString::number(i.choices[0]);
        // The question, drawn and right counts are placeholders used twice, in the attributes and
        // in the cells. The missing facility and discrimination differ: empty in the attribute, a
        // dash in the cell.
        h += QStringLiteral("<tr class=\"item\" data-test=\"%1\" data-question=\"%2\" data-drawn=\"%3\" data-right=\"%4\" "
                            "data-facility=\"%5\" data-discrimination=\"%6\" data-choices=\"%7\"><th scope=\"row\">%2</th>"
                            "<td class=\"num\">%3</td><td class=\"num\">%4</td><td class=\"num\">%8</td><td class=\"num\">%9</td>")
                 .arg(QString::number(t.nUroka), QString::number(i.question), QString::number(i.drawn), QString::number(i.right),
                      Attribute(i.facility), Attribute(i.discrimination), choices.join(QLatin1Char(',')),
                      i.facility ? Fraction(i.facility) : QStringLiteral("—"),
                      i.discrimination ? Fraction(i.discrimination) : QStringLiteral("—"));
        for (int c = 1; c <= 5; ++c)
            h += QStringLiteral("<td class=\"num\">%1</td>").arg(i.choices[c]);
        h += QStringLiteral("<td class=\"num\">%1</td><td class=\"key\">%2</td></tr>").arg(i.choices[0]).arg(E(i.keyLine));
    }
    h += QStringLiteral("</tbody></table>");
}

void FacilityChart(QString& h, const ReportItemTest& t)
{
    SvgBarChart chart(QStringLiteral("Доля верных ответов по вопросам: %1, %2").arg(t.discipline, t.topic));
    chart.SetAxes(QStringLiteral("вопрос"), QStringLiteral("% верных"));
    // A question without a facility is drawn as 0, so the chart alone does not tell it from one
    // that nobody got right; the table's dash does. A facility of 0.125 becomes 12.5 and is
    // rounded to 13.
    for (const ReportItem& i : t.items)
        chart.Add({QString::number(i.question), i.facility ? int(std::lround(100 * *i.facility)) : 0, QStringLiteral("day"),
                   QString::number(i.question)});
    h += QStringLiteral("<figure class=\"days facility\" data-test=\"%1\"><figcaption>Доля верных ответов по вопросам, "
                        "в процентах</figcaption>")
             .arg(t.nUroka);
    h += chart.ToSvg(700, 150);
    h += QStringLiteral("</figure>");
}

// The figures here cover all the chosen groups together, which is why this is written once after
// the group sections and not inside them.
void Analysis(QString& h, const ReportData& r)
{
    h += QStringLiteral("<section class=\"analysis\"><h2>Анализ вопросов тестов</h2>");
    if (r.items.isEmpty()) {
        h += QStringLiteral("<p class=\"note\">Ответов на вопросы тестов в хранилище нет.</p></section>");
        return;
    }
    h += QStringLiteral("<p class=\"note\">По всем выбранным группам за период. Выпал — сколько раз вопрос попадал "
                        "в попытки. Доля верных — верные ответы, делённые на число выпадений. Различение — доля верных "
                        "у 27 % лучших попыток минус доля верных у 27 % худших (по числу верных ответов): "
                        "у хорошего вопроса оно положительно; пусто, если вопрос не выпал одной из этих групп. "
                        "A–E и «без ответа» — сколько раз выбран каждый вариант. Ключ — строка файла ответов "
                        "для этого вопроса.</p>");
    for (const ReportItemTest& t : r.items) {
        h += QStringLiteral("<h3>%1 › %2</h3>").arg(Shown(t.discipline), Shown(t.topic));
        h += QStringLiteral("<p class=\"note\" data-test=\"%1\" data-attempts=\"%2\">Попыток с сохранёнными ответами: %2; "
                            "в группе лучших и в группе худших по %3. Вопросов в тесте: %4.%5</p>")
                 .arg(t.nUroka)
                 .arg(t.attempts)
                 .arg(t.groupSize)
                 .arg(t.pool)
                 .arg(t.keyFound ? QString() : QStringLiteral(" Ключ теста не найден."));
        // The heading and the note have already been written, so such a test still shows that it
        // has 0 attempts and whether its key was found; just the lists and charts are left out.
        if (t.attempts == 0)
            continue;
        // Collected apart from the page, because whether to write a list or the "none" note is
        // known only after all the questions have been looked at.
        QString look;
        for (const ReportItem& i : t.items) {
            const QStringList c = Concerns(i);
            if (!c.isEmpty())
                look += QStringLiteral("<li class=\"concern\" data-test=\"%1\" data-question=\"%2\">Вопрос %2: %3</li>")
                            .arg(t.nUroka)
                            .arg(i.question)
                            .arg(E(c.join(QStringLiteral("; "))));
        }
        h += QStringLiteral("<p><b>Вопросы, на которые стоит взглянуть</b></p>");
        h += look.isEmpty() ? QStringLiteral("<p class=\"note\">Таких нет.</p>") : QStringLiteral("<ul>") + look + QStringLiteral("</ul>");
        ItemsTable(h, t);
        FacilityChart(h, t);
    }
    h += QStringLiteral("</section>");
}

// The student's attempts, slot by slot.
void StudentSection(QString& h, const ReportStudentAnswers& s)
{
    h += QStringLiteral("<section class=\"student\" data-student=\"%1\" data-attempts=\"%2\"><h2>Ответы студента: %3</h2>")
             .arg(s.kod)
             .arg(s.attempts.size())
             .arg(Shown(s.fio));
    h += QStringLiteral("<p class=\"note\">Группа: %1. Попыток тестов за период: %2. Место — номер страницы вопроса "
                        "в попытке, вопрос — номер вопроса теста, выбор — буква ответа («—»: ответ не выбран).</p>")
             .arg(Shown(s.group))
             .arg(s.attempts.size());
    // Each early way out of a section builder must close the section itself, as here, or the
    // following parts of the page would be nested in it.
    if (s.attempts.isEmpty()) {
        h += QStringLiteral("<p class=\"note\">За период студент не выполнял тестов.</p></section>");
        return;
    }
    for (const ReportAttempt& a : s.attempts) {
        int right = 0;
        // Counted ahead of the rows because the total goes into the table's opening tag as well as
        // into its footer.
        for (const ReportSlot& slot : a.answers)
            right += slot.right;
        h += QStringLiteral("<h3>%1 › %2, %3, оценка %4</h3>")
                 .arg(Shown(a.discipline), Shown(a.topic), DateShown(a.date), QString::number(a.grade));
        // Shared by the table and by the note that replaces it, so an attempt can be found by the
        // same attributes whether or not its answers were kept.
        const QString data = QStringLiteral("data-attempt=\"%1\" data-test=\"%2\" data-date=\"%3\" data-grade=\"%4\"")
                                 .arg(QString::number(a.key), QString::number(a.nUroka),
                                      a.date.isValid() ? a.date.toString(Qt::ISODate) : QString(), QString::number(a.grade));
        if (a.answers.isEmpty()) {
            h += QStringLiteral("<p class=\"note\" %1>Ответы этой попытки не сохранены.</p>").arg(data);
            continue;
        }
        h += QStringLiteral("<table class=\"slots\" %1 data-right=\"%2\"><thead><tr><th scope=\"col\">Место</th><th scope=\"col\">Вопрос</th>"
                            "<th scope=\"col\">Выбор</th><th scope=\"col\">Ответ</th></tr></thead><tbody>")
                 .arg(data, QString::number(right));
        for (const ReportSlot& slot : a.answers) {
            // Choices 1 to 5 become A to E, so 3 gives C. Any other value gives the dash, and the
            // check also keeps the index inside the letters. The data attribute carries this same
            // letter or dash, not the number.
            const QString letter = slot.choice >= 1 && slot.choice <= 5 ? QString(kChoiceLetters[slot.choice - 1]) : QStringLiteral("—");
            h += QStringLiteral("<tr class=\"slot %1\" data-slot=\"%2\" data-question=\"%3\" data-choice=\"%4\">"
                                "<th scope=\"row\">%2</th><td class=\"num\">%3</td><td class=\"choice\">%4</td><td>%5</td></tr>")
                     .arg(slot.right ? QStringLiteral("right") : QStringLiteral("wrong"), QString::number(slot.slot),
                          QString::number(slot.question), letter, slot.right ? QStringLiteral("верно") : QStringLiteral("неверно"));
        }
        h += QStringLiteral("</tbody><tfoot><tr><th scope=\"row\" colspan=\"3\">Верных ответов</th><td class=\"num\">%1 из %2</td>"
                            "</tr></tfoot></table>")
                 .arg(right)
                 .arg(a.answers.size());
    }
    h += QStringLiteral("</section>");
}

// One row per group, computed from the same cells as the group's own section.
void Summary(QString& h, const ReportData& r)
{
    h += QStringLiteral("<h2>Сводка по группам</h2><table class=\"summary\"><thead><tr><th scope=\"col\">Группа</th>"
                        "<th scope=\"col\">Студентов</th><th scope=\"col\">Тестов</th><th scope=\"col\">Выполнено тестов</th>"
                        "<th scope=\"col\">Средний балл</th><th scope=\"col\">Уроков не открыл никто</th></tr></thead><tbody>");
    for (const ReportGroup& g : r.groups) {
        Averages avg;
        int taken = 0;
        for (const ReportStudent& s : g.students)
            for (const ReportLesson& t : g.tests)
                if (const ReportCell* c = g.Cell(s.kod, t.nUroka)) {
                    // The average is over all the latest grades of the group at once, not over the
                    // tests' averages: a test written by 20 students weighs ten times as much as
                    // one written by 2.
                    avg.Add(c->last);
                    ++taken;
                }
        int never = 0;
        // Counts the lessons that nobody in this group opened; the same lesson may well have been
        // opened in another group.
        for (const ReportLesson& l : g.lessons)
            never += l.students == 0;
        h += QStringLiteral("<tr data-group=\"%1\"><th scope=\"row\">%2</th><td class=\"num\">%3</td><td class=\"num\">%4</td>"
                            "<td class=\"num\">%5</td><td class=\"num\" data-average=\"%6\">%7</td><td class=\"num\">%8</td></tr>")
                 .arg(QString::number(g.kod), Shown(g.name), QString::number(g.students.size()),
                      QString::number(g.tests.size()), QString::number(taken), avg.Attribute(), avg.Text(),
                      QString::number(never));
    }
    h += QStringLiteral("</tbody></table>");
}

// Keeps the order of r.questions, which is oldest first as the note tells the reader; no sorting
// is done here.
void Board(QString& h, const ReportData& r)
{
    h += QStringLiteral("<section class=\"board\"><h2>Вопросы без ответа</h2>");
    if (r.questions.isEmpty()) {
        h += QStringLiteral("<p class=\"note\">Все вопросы за период получили ответ.</p></section>");
        return;
    }
    h += QStringLiteral("<p class=\"note\">Сначала самые давние; всего %1.</p>").arg(r.questions.size());
    h += QStringLiteral("<table class=\"questions\"><thead><tr><th scope=\"col\">Дата</th><th scope=\"col\">Кому</th>"
                        "<th scope=\"col\">От кого</th><th scope=\"col\">Группа</th><th scope=\"col\">Вопрос</th></tr></thead><tbody>");
    // The date goes in twice: ISO or empty in the attribute, formatted or a dash in the cell. All
    // six values are put in by one arg call, so percent signs in a student's question are left as
    // written.
    for (const ReportQuestion& q : r.questions)
        h += QStringLiteral("<tr class=\"question\" data-date=\"%1\"><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                            "<td class=\"question\">%6</td></tr>")
                 .arg(q.date.isValid() ? q.date.toString(Qt::ISODate) : QString(), DateShown(q.date), Shown(q.komu),
                      Shown(q.otKogo), Shown(q.group), Shown(q.text));
    h += QStringLiteral("</tbody></table></section>");
}

// Builds into its own string and just reads the report, which is what lets WriteReportHtml run it
// on several threads at once. Keep it and the functions it calls free of shared mutable state.
QString GroupSection(const ReportData& r, const ReportGroup& g)
{
    QString h;
    h.reserve(512 * 1024);
    // One group shares the first page with the header instead of leaving it nearly empty.
    h += QStringLiteral("<section class=\"group%4\" data-group=\"%1\" data-students=\"%2\"><h2>Группа %3</h2>")
             .arg(g.kod)
             .arg(g.students.size())
             .arg(Shown(g.name), r.groups.size() == 1 ? QStringLiteral(" alone") : QString());
    h += QStringLiteral("<p class=\"note\">Специальность: %1. Студентов: %2.</p>")
             .arg(Shown(g.speciality), QString::number(g.students.size()));
    GradesTable(h, g);
    TestCharts(h, g);
    VisitsTable(h, g);
    VisitsPerDay(h, r, g);
    h += QStringLiteral("</section>");
    return h;
}

} // namespace

// The whole page in memory, as UTF-8. For a large report, writing to a device with WriteReportHtml
// avoids holding all of it.
QByteArray ReportHtml(const ReportData& r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteReportHtml(r, buffer);
    return bytes;
}

// The device must already be open for writing. It receives the page in pieces, so after a failure
// in the middle it may hold an incomplete page.
void WriteReportHtml(const ReportData& r, QIODevice& out)
{
    QString h;
    h.reserve(512 * 1024);
    // Written a group at a time: a whole school's page is hundreds of megabytes.
    const auto flush = [&] {
        // Works on complete pieces of text, so a character is not split between two conversions to
        // UTF-8.
        out.write(h.toUtf8());
        h.clear();
    };
    // The policy lets the page load nothing from outside: styles must be inline and images must be
    // data URIs, and scripts do not run. An addition that links a style sheet or a script would
    // have no effect without a change here.
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"/>"
                        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                        "style-src 'unsafe-inline'; img-src data:\"/>"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>"
                        "<title>Отчёт об успеваемости</title><style>");
    h += QString::fromUtf8(kStyle);
    h += QStringLiteral("</style></head><body><header><h1>Отчёт об успеваемости</h1><dl class=\"meta\">");
    QStringList groups;
    for (const ReportGroup& g : r.groups)
        groups << g.name;
    h += QStringLiteral("<dt>Курс</dt><dd>%1</dd>").arg(Shown(r.course));
    // The names are joined first and escaped once as a whole.
    h += QStringLiteral("<dt>Группы</dt><dd>%1</dd>").arg(groups.isEmpty() ? QStringLiteral("нет") : E(groups.join(QStringLiteral(", "))));
    h += QStringLiteral("<dt>Дисциплины</dt><dd>%1</dd>")
             .arg(r.disciplines.isEmpty() ? QStringLiteral("все") : E(r.disciplines.join(QStringLiteral(", "))));
    h += QStringLiteral("<dt>Период</dt><dd class=\"period\">%1</dd>").arg(Period(r));
    h += QStringLiteral("<dt>Отчёт составлен</dt><dd>%1 %2</dd>")
             .arg(DateShown(r.made.date()), E(r.made.time().toString(QStringLiteral("HH:mm"))));
    h += QStringLiteral("</dl></header>");
    // With a single group the table would merely repeat what its own section shows.
    if (r.groups.size() > 1)
        Summary(h, r);
    // The sections below go straight to the device and bypass h. Without this flush the header
    // would come out after the groups.
    flush();
    // The groups' sections are made on every core, a batch at a time, and written in order.
    const qsizetype batch = std::max(1, QThread::idealThreadCount()) * 4;
    for (qsizetype first = 0; first < r.groups.size(); first += batch) {
        const qsizetype count = std::min(batch, r.groups.size() - first);
        // Sized in advance, so the threads fill separate elements and the list never grows while
        // they work.
        QList<QByteArray> sections(count);
        std::atomic<qsizetype> next {0};
        const auto work = [&] {
            // The atomic increment hands each index to exactly one thread. A thread that drew a
            // small group simply takes the next index, so uneven groups do not leave cores idle.
            for (qsizetype i = next++; i < count; i = next++)
                sections[i] = GroupSection(r, r.groups[first + i]).toUtf8();
        };
        // No more threads than groups: a last batch of 6 on 8 cores uses 6. The calling thread is
        // one of them, which is why the loop below starts at 1 and creates 5.
        const int threads = int(std::min<qsizetype>(QThread::idealThreadCount(), count));
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        // The joins must come before the sections are read, and before next and sections go out of
        // scope, since the threads hold references to both.
        for (std::thread& t : pool)
            t.join();
        // Written by index and not by time of completion, so the page has the same order on each
        // run.
        for (const QByteArray& section : sections)
            out.write(section);
    }
    Analysis(h, r);
    // Present just when a student was asked for; a student without attempts still gets a section
    // that says so.
    if (r.student)
        StudentSection(h, *r.student);
    // Sends the analysis and the student's answers out before the board is built, so that they are
    // not all held in h together.
    flush();
    Board(h, r);
    h += QStringLiteral("<footer>Составлено программой uchebnik-admin по журналу и доске вопросов курса.</footer>"
                        "</body></html>\n");
    flush();
}
