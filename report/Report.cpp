/*
 * Gathers the results of student groups from a course store and writes them as an HTML page, a CSV
 * of question figures, or both. RunReport checks the options and calls WriteReport, which opens
 * the store, has ComputeReport fill a ReportData, and writes the files once the store is closed.
 * For each group the students, the journal's aggregates and the lessons are read in that order,
 * and Attach then joins the figures to the lessons. Large stores spread the groups over several
 * connections. Questions and item analysis follow, because they need the finished groups.
 */
#include "report/Report.h"

#include "command/AdminCommand.h"
#include "command/OutputFile.h"
#include "report/ReportCommands.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/RtfText.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "report/ReportHtml.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// A statement with its positional binds; fragments and binds are appended together.
struct Sql {
    QString text;
    QVariantList binds;

    // Returns the object itself so that calls can be chained. Each fragment must bring exactly as
    // many values as it has question marks, or all later binds shift.
    Sql& operator()(const QString& fragment, const QVariantList& values = {})
    {
        text += fragment;
        binds += values;
        return *this;
    }
};

QSqlQuery Run(const QSqlDatabase& db, const Sql& sql)
{
    return db::Exec(db, sql.text, sql.binds, db::Rows::ForwardOnly);
}

// Accepts a column that the driver delivers as a date or as text. Text is cut to its first 10
// characters, so "2026-12-01T10:15" gives 2026-12-01. Null or unreadable text gives an invalid
// date, which callers have to expect.
QDate DateOf(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Dates are bound as ISO text: the store keeps them so, and a server reads it as a date.
void AddPeriod(Sql& sql, const QString& column, const ReportOptions& o)
{
    // The fragments begin with AND, so the statement must already have a WHERE with a condition.
    // An end of the period that is not set adds nothing and leaves that side open.
    if (o.from.isValid())
        sql(QStringLiteral(" AND %1 >= ?").arg(column), {o.from.toString(Qt::ISODate)});
    if (o.to.isValid())
        sql(QStringLiteral(" AND %1 <= ?").arg(column), {o.to.toString(Qt::ISODate)});
}

// Gives "?,?,?" for 3. For 0 the text is empty and would leave an empty IN list, so callers add
// the condition only when they have values.
QString Placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The binds that go with Placeholders: same list, same length, same order.
QVariantList Values(const QList<int>& ints)
{
    QVariantList v;
    for (int i : ints)
        v << i;
    return v;
}

// The students of a group: its rows of the journal are those of these codes. A subquery,
// not a join, so that a code listed twice counts its rows once.
const QString InGroup = QStringLiteral("j.kod_student IN (SELECT kod_student FROM fio_student WHERE kod_gruppa = ?)");

// What is known of a group before its own statements run; spec is kept here because ReadLessons
// needs it to find the taught disciplines.
struct GroupRow {
    int kod = 0;
    int spec = 0;
    QString name, speciality;
};

// Without asked groups the result is every group, by name, and may be empty. Otherwise the groups
// come in the order asked, a name shared by several groups brings them all, and a request that
// matches nothing raises EToolError.
QList<GroupRow> ChosenGroups(const QSqlDatabase& db, const QStringList& asked)
{
    // The speciality is a subquery with MIN, not a join, so a code listed twice in spec does not
    // double the group's row.
    const QString select = QStringLiteral(
        "SELECT g.kod_gruppa, g.gruppa, g.kod_spec, "
        "(SELECT MIN(s.spec) FROM spec s WHERE s.kod_spec = g.kod_spec) FROM gruppa g ");
    const auto read = [](QSqlQuery& q, QList<GroupRow>& out, QSet<int>& seen) {
        int found = 0;
        while (q.next()) {
            // Counts the rows met, including groups already taken. A group asked for twice is
            // therefore listed once and not reported as missing.
            ++found;
            const int kod = q.value(0).toInt();
            if (seen.contains(kod))
                continue;
            seen.insert(kod);
            out.append({kod, q.value(2).toInt(), q.value(1).toString(), q.value(3).toString()});
        }
        return found;
    };
    QList<GroupRow> groups;
    QSet<int> seen;
    if (asked.isEmpty()) {
        QSqlQuery q = Run(db, Sql()(select + QStringLiteral("WHERE g.kod_gruppa IS NOT NULL ORDER BY g.gruppa, g.kod_gruppa")));
        read(q, groups, seen);
        return groups;
    }
    for (const QString& g : asked) {
        bool number = false;
        // Text that parses as an integer is looked up only as a kod_gruppa, so "101" is never
        // tried as a name.
        const int kod = g.toInt(&number);
        Sql sql;
        sql(select);
        if (number)
            sql(QStringLiteral("WHERE g.kod_gruppa = ?"), {kod});
        else
            sql(QStringLiteral("WHERE g.gruppa = ? AND g.kod_gruppa IS NOT NULL"), {g});
        sql(QStringLiteral(" ORDER BY g.kod_gruppa"));
        QSqlQuery q = Run(db, sql);
        if (read(q, groups, seen) == 0)
            throw EToolError(QCoreApplication::translate("Report", "There is no group \"%1\" in the store; give a kod_gruppa or a group's name "
                                "(\"uchebnik-admin group list DIR\" shows them)")
                                 .arg(g));
    }
    return groups;
}

QStringList DisciplineNames(const QSqlDatabase& db, const QList<int>& kods)
{
    QStringList names;
    for (int kod : kods) {
        // GROUP BY matters here: an aggregate without it returns one row of null even when nothing
        // matches, and the missing discipline below would go unnoticed. MIN settles a code that is
        // listed twice.
        QSqlQuery q = Run(db, Sql()(QStringLiteral("SELECT MIN(Disziplina) FROM disciplina WHERE kod_disz = ? "
                                                   "GROUP BY kod_disz"),
                                    {kod}));
        if (!q.next())
            throw EToolError(QCoreApplication::translate("Report", "There is no discipline %1 in the store; give a kod_disz").arg(kod));
        names << q.value(0).toString();
    }
    return names;
}

// Needs g.kod to be set. A student code listed twice keeps the first row in name order, so each
// student has one line in the group.
void ReadStudents(const QSqlDatabase& db, ReportGroup& g)
{
    QSqlQuery q = Run(db, Sql()(QStringLiteral("SELECT kod_student, fio FROM fio_student WHERE kod_gruppa = ? "
                                               "ORDER BY fio, kod_student"),
                                {g.kod}));
    QSet<int> seen;
    while (q.next()) {
        const int kod = q.value(0).toInt();
        if (!seen.contains(kod)) {
            seen.insert(kod);
            g.students.append({kod, q.value(1).toString()});
        }
    }
}

// What the journal says about a group, by lesson number, before the lessons are known.
struct Aggregates {
    // Keyed by ReportGroup::CellKey, whose low 32 bits are the lesson number; Attach relies on
    // that to get the lesson back.
    QHash<quint64, ReportCell> cells;           // (student, lesson)
    QHash<int, QPair<int, int>> visits;         // lesson -> students, visit rows
    QList<QPair<QDate, int>> perDay;            // day, visit rows
    // Filled from graded rows and from visits alike; ReadLessons uses it to find lessons outside
    // the speciality.
    QSet<int> lessons;                          // every lesson number met
};

// Last grade, best grade and attempts per student and lesson, in one pass of the engine;
// then visits per lesson and per day and lesson.
Aggregates ReadAggregates(const QSqlDatabase& db, const ReportOptions& o, const ReportGroup& g)
{
    Aggregates a;
    Sql grades;
    // The inner query numbers each student's grades for a lesson from the newest down, undated
    // rows last and equal dates by write order. CASE keeps only the grade numbered 1 and MAX lifts
    // it out of the group. A 5 on 1 March and a 3 on 8 March give 2 attempts, best 5, last 3.
    grades(QStringLiteral("SELECT r.kod_student, r.nn_uroka, COUNT(*), MAX(r.otmetka), "
                          "MAX(CASE WHEN r.latest = 1 THEN r.otmetka END) FROM ("
                          "SELECT j.kod_student, j.nn_uroka, j.otmetka, ROW_NUMBER() OVER ("
                          "PARTITION BY j.kod_student, j.nn_uroka ORDER BY j.data IS NULL, j.data DESC, %1 DESC) AS latest "
                          "FROM jurnal j WHERE ")
               .arg(schema::WriteOrder(db, QStringLiteral("j"))));
    grades(InGroup, {g.kod});
    // This condition and the period belong inside the subquery. Applied after the numbering, they
    // could remove the row numbered 1 and leave no last grade.
    grades(QStringLiteral(" AND j.otmetka IS NOT NULL"));
    AddPeriod(grades, QStringLiteral("j.data"), o);
    grades(QStringLiteral(") r GROUP BY r.kod_student, r.nn_uroka"));
    QSqlQuery q = Run(db, grades);
    while (q.next()) {
        const int lesson = q.value(1).toInt();
        a.lessons.insert(lesson);
        ReportCell c;
        c.attempts = q.value(2).toInt();
        c.best = q.value(3).toInt();
        c.last = q.value(4).toInt();
        a.cells.insert(ReportGroup::CellKey(q.value(0).toInt(), lesson), c);
    }

    Sql perLesson;
    // A row without a grade is a visit. Two students opening a lesson three times between them
    // give 2 students and 3 visit rows.
    perLesson(QStringLiteral("SELECT j.nn_uroka, COUNT(DISTINCT j.kod_student), COUNT(*) FROM jurnal j WHERE "));
    perLesson(InGroup, {g.kod});
    perLesson(QStringLiteral(" AND j.otmetka IS NULL"));
    AddPeriod(perLesson, QStringLiteral("j.data"), o);
    perLesson(QStringLiteral(" GROUP BY j.nn_uroka"));
    QSqlQuery v = Run(db, perLesson);
    while (v.next()) {
        const int lesson = v.value(0).toInt();
        a.lessons.insert(lesson);
        a.visits.insert(lesson, {v.value(1).toInt(), v.value(2).toInt()});
    }

    // Visits per day to the lessons of the chosen disciplines (any but tests) that exist.
    Sql perDay;
    perDay(QStringLiteral("SELECT j.data, COUNT(*) FROM jurnal j WHERE "));
    // The binds of this statement go group, period, disciplines, in the order in which the
    // fragments are appended.
    perDay(InGroup, {g.kod});
    perDay(QStringLiteral(" AND j.otmetka IS NULL AND j.data IS NOT NULL"));
    AddPeriod(perDay, QStringLiteral("j.data"), o);
    // A lookup per row by the lesson index: an IN list would first gather every lesson.
    perDay(QStringLiteral(" AND EXISTS (SELECT 1 FROM urok u WHERE u.n_uroka = j.nn_uroka AND u.wid <> 8"));
    if (!o.disciplines.isEmpty())
        perDay(QStringLiteral(" AND u.kod_disz IN (%1)").arg(Placeholders(o.disciplines.size())), Values(o.disciplines));
    // The bracket closes the EXISTS, so the discipline condition has to be added before it, while
    // u is still in scope.
    perDay(QStringLiteral(") GROUP BY j.data"));
    QSqlQuery d = Run(db, perDay);
    while (d.next())
        a.perDay.append({DateOf(d.value(0)), d.value(1).toInt()});
    return a;
}

// The lessons the group is taught (its speciality's disciplines) and every other lesson
// its students have rows for, as the journal window names them: with their discipline,
// topic and kind.
void ReadLessons(const QSqlDatabase& db, const ReportOptions& o, const GroupRow& row, const Aggregates& a, ReportGroup& g)
{
    // Ends in WHERE so that both uses below can add their own first condition. The joins are inner
    // ones: a lesson whose discipline, topic or kind has no row is left out of the report.
    const QString select = QStringLiteral("SELECT u.n_uroka, u.wid, w.wid_dejat, d.Disziplina, t.Tema, u.Path_f, "
                                          "d.kod_disz, t.kod_tema, u.nn FROM urok u "
                                          "JOIN disciplina d ON d.kod_disz = u.kod_disz "
                                          "JOIN tema t ON t.kod_tema = u.kod_tema "
                                          "JOIN wid w ON w.wid = u.wid WHERE ");
    // Applied to both statements, so a lesson the journal names is also held to the chosen
    // disciplines.
    const auto chosen = [&](Sql& sql) {
        if (!o.disciplines.isEmpty())
            sql(QStringLiteral(" AND u.kod_disz IN (%1)").arg(Placeholders(o.disciplines.size())), Values(o.disciplines));
    };
    // Carries the codes used for sorting, which ReportLesson is not given.
    struct Row {
        ReportLesson lesson;
        int disz, tema, nn;
    };
    QList<Row> rows;
    const auto read = [&](QSqlQuery& q) {
        while (q.next()) {
            Row r;
            r.lesson.nUroka = q.value(0).toInt();
            r.lesson.wid = q.value(1).toInt();
            r.lesson.kind = q.value(2).toString();
            r.lesson.discipline = q.value(3).toString();
            r.lesson.topic = q.value(4).toString();
            r.lesson.path = q.value(5).toString();
            r.disz = q.value(6).toInt();
            r.tema = q.value(7).toInt();
            r.nn = q.value(8).toInt();
            rows.append(r);
        }
    };
    Sql taught;
    taught(select + QStringLiteral("u.kod_disz IN (SELECT kod_disz FROM spec_disc WHERE kod_spec = ?) "
                                   "AND u.n_uroka IS NOT NULL"),
           {row.spec});
    chosen(taught);
    QSqlQuery q = Run(db, taught);
    read(q);
    // Lessons outside the speciality that the journal names: few, looked up by number.
    QSet<int> known;
    // Collected before the second round of reading, so that the lessons already found are not
    // fetched again.
    for (const Row& r : rows)
        known.insert(r.lesson.nUroka);
    QList<int> others;
    for (int n : a.lessons)
        if (!known.contains(n))
            others << n;
    // A QSet has no fixed order; sorting makes the statements below the same from run to run.
    std::sort(others.begin(), others.end());
    // Parts of 500 bound the number of placeholders in one statement: 1200 numbers are read as
    // 500, 500 and 200. With no other lessons the loop does not run.
    for (qsizetype at = 0; at < others.size(); at += 500) {
        const QList<int> part = others.mid(at, 500);
        Sql more;
        more(select + QStringLiteral("u.n_uroka IN (%1)").arg(Placeholders(part.size())), Values(part));
        chosen(more);
        QSqlQuery m = Run(db, more);
        read(m);
    }
    // The course's order: discipline, topic and kind codes, as the teacher built it.
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
        // The kind comes before the lesson number, so the lessons of one topic stand together by
        // kind. nn decides between rows that share a lesson number, and with that which of them is
        // kept below.
        return std::tie(x.disz, x.tema, x.lesson.wid, x.lesson.nUroka, x.nn) < std::tie(y.disz, y.tema, y.lesson.wid, y.lesson.nUroka, y.nn);
    });
    QSet<int> seen; // a lesson number listed twice: the journal's rows go to the first
    for (const Row& r : rows) {
        if (seen.contains(r.lesson.nUroka))
            continue;
        // Kind 8 is a test and goes to a list of its own, since tests are reported by grades and
        // other lessons by visits.
        seen.insert(r.lesson.nUroka);
        (r.lesson.wid == 8 ? g.tests : g.lessons).append(r.lesson);
    }
}

// The figures of the listed lessons: grades of tests, visits of every other lesson.
void Attach(const Aggregates& a, ReportGroup& g)
{
    // Must run after ReadLessons, because only lessons already listed in the group receive
    // figures.
    QSet<int> tests;
    for (const ReportLesson& t : g.tests)
        tests.insert(t.nUroka);
    // The cast to quint32 cuts the key down to its lesson half. Grades for a lesson that is not a
    // listed test are dropped here.
    for (auto it = a.cells.cbegin(); it != a.cells.cend(); ++it)
        if (tests.contains(int(quint32(it.key()))))
            g.cells.insert(it.key(), it.value());
    for (ReportLesson& l : g.lessons) {
        const auto v = a.visits.constFind(l.nUroka);
        // A lesson nobody opened has no entry and keeps its initial figures.
        if (v != a.visits.constEnd()) {
            l.students = v->first;
            l.visits = v->second;
        }
    }
    // Added up rather than assigned: several stored values can fall on one day, since DateOf drops
    // what follows the date. Values that gave no valid day are left out.
    for (const auto& [day, rows] : a.perDay)
        if (day.isValid())
            g.visitsPerDay[day] += rows;
}

// Questions without an answer, oldest first; with chosen groups, those their students asked.
QList<ReportQuestion> ReadQuestions(const QSqlDatabase& db, const ReportOptions& o, const QList<ReportGroup>& groups)
{
    // Questions carry the asker's name and no code, so the group is found by name. If two groups
    // have a student of the same name, the earlier group in the list wins.
    QHash<QString, QString> groupOf;
    for (const ReportGroup& g : groups)
        for (const ReportStudent& s : g.students)
            if (!groupOf.contains(s.fio))
                groupOf.insert(s.fio, g.name);
    Sql sql;
    // The condition 1 = 1 gives AddPeriod's AND something to follow.
    sql(QStringLiteral("SELECT Komu, Ot_kogo, Data, Wopros, Otwet FROM Woprosi w WHERE 1 = 1"));
    AddPeriod(sql, QStringLiteral("w.Data"), o);
    sql(QStringLiteral(" ORDER BY w.Data IS NULL, w.Data, ") + schema::WriteOrder(db, QStringLiteral("w")));
    QList<ReportQuestion> out;
    QSqlQuery q = Run(db, sql);
    while (q.next()) {
        // Tested here and not in SQL, because the answer has to pass through MemoText first. An
        // answer of nothing but white space counts as none.
        if (!MemoText(q.value(4)).trimmed().isEmpty())
            continue;
        ReportQuestion r;
        r.komu = q.value(0).toString();
        r.otKogo = q.value(1).toString();
        r.date = DateOf(q.value(2));
        r.text = MemoText(q.value(3));
        r.group = groupOf.value(r.otKogo);
        // Looks at the options and not at the list of groups: in a report on every group,
        // questions from people in no group are kept too, with an empty group name.
        if (!o.groups.isEmpty() && !groupOf.contains(r.otKogo))
            continue;
        out.append(r);
    }
    return out;
}

// A whole school's groups are read on one connection per core: each group's statements
// are cheap, but there are hundreds of groups. Only a workstation store's file can be
// opened again here; false when the groups are read on `db` instead.
bool ReadGroupsInParallel(const QSqlDatabase& db, qsizetype groups,
                          const std::function<void(const QSqlDatabase&, qsizetype)>& compute)
{
    constexpr qsizetype kGroupsPerConnection = 16;
    // Below 32 groups the division gives at most 1, and the caller's plain loop is used. 100
    // groups allow up to 6 threads, fewer when the machine has fewer cores.
    const int threads = int(std::min<qsizetype>(QThread::idealThreadCount(), groups / kGroupsPerConnection));
    if (threads < 2 || db.driverName() != QLatin1String("QSQLITE"))
        return false;
    // Static, so that connection names stay unique across calls as well as among the threads of
    // one call.
    static std::atomic<int> serial {0};
    // Shared by the threads as the next group to take: each increment hands out an index once, so
    // no two threads compute the same group and a slow group does not hold up the others.
    std::atomic<qsizetype> next {0};
    std::mutex failed;
    std::exception_ptr failure;
    const QString original = db.connectionName();
    const auto work = [&] {
        const QString name = QStringLiteral("%1-reader-%2").arg(original).arg(serial.fetch_add(1));
        try {
            {
                // Qt allows a connection to be used only in the thread that created it, so each
                // thread clones its own by name and does not touch db.
                QSqlDatabase reader = QSqlDatabase::cloneDatabase(original, name);
                // Reading only; the clone keeps the store's busy bound.
                reader.setConnectOptions(reader.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
                if (!reader.open())
                    throw EDatabaseError(db::EngineText(reader.lastError()));
                schema::PrepareForLargeReads(reader);
                for (qsizetype at = next++; at < groups; at = next++) {
                    {
                        // Checked before each group, so after one thread fails the others finish
                        // the group in hand and stop.
                        const std::lock_guard lock(failed);
                        if (failure)
                            break;
                    }
                    compute(reader, at);
                }
            }
        } catch (...) {
            // An exception leaving a thread's function would end the program. Only the first is
            // kept, to be raised again by the calling thread.
            const std::lock_guard lock(failed);
            if (!failure)
                failure = std::current_exception();
        }
        // Runs after the inner block, where the connection and its queries have been destroyed; Qt
        // warns when a connection still in use is removed.
        QSqlDatabase::removeDatabase(name);
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);
    // The threads refer to locals of this function, so all must be joined before it returns or
    // throws. After the joins failure can be read without the lock.
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace

// The static makes the call once per process; later calls return the first answer.
bool SqliteWithoutMemoryStatistics()
{
    // The engine refuses the setting once it is initialised, without harm.
    static const bool off = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    return off;
}

ReportData ComputeReport(const QSqlDatabase& db, const ReportOptions& options, const QString& course)
{
    // Equal dates pass and mean a period of one day.
    if (options.from.isValid() && options.to.isValid() && options.from > options.to)
        throw EUsageError(QCoreApplication::translate("Report", "The period is empty: --from comes after --to"));
    ReportData r;
    r.course = course;
    r.from = options.from;
    r.to = options.to;
    r.made = QDateTime::currentDateTime();
    // Unknown disciplines and groups are raised here, before the costly reading of each group
    // begins.
    r.disciplines = DisciplineNames(db, options.disciplines);
    const QList<GroupRow> rows = ChosenGroups(db, options.groups);
    // Sized before any thread starts: each call of compute fills only the element at its own
    // index, and the list must not grow while they run.
    r.groups.resize(rows.size());
    const auto compute = [&](const QSqlDatabase& on, qsizetype at) {
        const GroupRow& row = rows[at];
        ReportGroup& g = r.groups[at];
        g.kod = row.kod;
        g.name = row.name;
        g.speciality = row.speciality;
        // The order is fixed: the aggregates supply the lesson numbers that ReadLessons looks up,
        // and Attach needs both results.
        ReadStudents(on, g);
        const Aggregates a = ReadAggregates(on, options, g);
        ReadLessons(on, options, row, a, g);
        Attach(a, g);
    };
    // A false return means that no group was read yet, so the loop computes them all on the
    // calling thread's connection.
    if (!ReadGroupsInParallel(db, rows.size(), compute))
        for (qsizetype at = 0; at < rows.size(); ++at)
            compute(db, at);
    r.questions = ReadQuestions(db, options, r.groups);
    // Each test once, in the order the groups list it.
    QList<ItemAnalysis::Lesson> tests;
    QList<int> groups;
    // Groups can share a test, and ItemAnalysis::Compute expects a lesson only once: it pools the
    // attempts of all the groups under that number.
    QSet<int> seen;
    for (const ReportGroup& g : r.groups) {
        groups << g.kod;
        for (const ReportLesson& t : g.tests)
            if (!seen.contains(t.nUroka)) {
                seen.insert(t.nUroka);
                tests.append({t.nUroka, t.discipline, t.topic, t.path});
            }
    }
    r.items = ItemAnalysis::Compute(db, tests, groups, options.from.isValid() ? options.from.toString(Qt::ISODate) : QString(),
                                    options.to.isValid() ? options.to.toString(Qt::ISODate) : QString(), options.keyRoot);
    if (options.student)
        r.student = StudentAnswers::Compute(db, *options.student, options.disciplines,
                                            options.from.isValid() ? options.from.toString(Qt::ISODate) : QString(),
                                            options.to.isValid() ? options.to.toString(Qt::ISODate) : QString());
    return r;
}

// ISO form is tried first, so it works whatever the locale. The option's name is passed in only
// for the error message.
QDate ReportDate(const QString& text, const QString& option)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = ParseDateText(t);
    if (!d.isValid())
        throw EUsageError(QCoreApplication::translate("Report", "%1: \"%2\" is not a date; write it as 2026-12-01 or as %3")
                              .arg(option, text, DateText(QDate(2026, 12, 1))));
    return d;
}

int WriteReport(const QString& dir, const QString& server, const ReportOptions& options, const QString& file,
                const QString& itemsFile, bool fieldNames)
{
    SqliteWithoutMemoryStatistics(); // before the store's connection opens
    // Declared outside the block so that it outlives the store, which is closed before any file is
    // written.
    ReportData report;
    {
        CourseStore store(dir, server);
        QSqlDatabase db = store.Db();
        schema::PrepareForLargeReads(db);
        ReportOptions o = options;
        // The content folder of a workstation store also holds its key files, so it serves as
        // keyRoot unless another one was given. On a server keyRoot stays as it was passed.
        if (server.isEmpty() && o.keyRoot.isEmpty())
            o.keyRoot = dir;
        // The folder's name serves as the course name. The path is made absolute first, because
        // "." alone would give "." as the name.
        report = ComputeReport(db, o, server.isEmpty() ? QDir(QDir(dir).absolutePath()).dirName() : store.File());
    }
    if (!file.isEmpty()) {
        // Commit comes last, so an exception while the page is being written leaves it uncalled.
        OutputFile out(file);
        WriteReportHtml(report, out.Device());
        out.Commit();
    }
    if (!itemsFile.isEmpty()) {
        OutputFile out(itemsFile);
        ItemAnalysis::WriteCsv(report.items, out.Device(), fieldNames);
        out.Commit();
    }
    return int(report.groups.size());
}

namespace {

// The checks of the options come before WriteReport, so a usage mistake is reported without the
// store being opened.
int RunReport(const AdminArgs& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--output")) && !a.values.contains(QStringLiteral("--items")))
        throw EUsageError(QCoreApplication::translate("Report", "Where to write the report is missing: give --output FILE.html or --items FILE.csv."));
    const QString header = a.values.value(QStringLiteral("--header"));
    if (!header.isEmpty() && header != QLatin1String("fields"))
        throw EUsageError(QCoreApplication::translate("Report", "--header knows only \"fields\" (the header row in field names)."));
    ReportOptions options;
    options.groups = a.lists.value(QStringLiteral("--group"));
    for (const QString& d : a.lists.value(QStringLiteral("--discipline")))
        options.disciplines << WholeNumber(d, QStringLiteral("--discipline"));
    if (a.values.contains(QStringLiteral("--from")))
        options.from = ReportDate(a.values.value(QStringLiteral("--from")), QStringLiteral("--from"));
    if (a.values.contains(QStringLiteral("--to")))
        options.to = ReportDate(a.values.value(QStringLiteral("--to")), QStringLiteral("--to"));
    // The student's attempts appear only on the HTML page; the CSV has no place for them, so
    // --student with --items alone is refused.
    if (a.values.contains(QStringLiteral("--student")) && !a.values.contains(QStringLiteral("--output")))
        throw EUsageError(QCoreApplication::translate("Report", "--student lists the answers on the page: give --output FILE.html too."));
    if (a.values.contains(QStringLiteral("--student")))
        options.student = WholeNumber(a.values.value(QStringLiteral("--student")), QStringLiteral("--student"));
    const QString file = a.values.value(QStringLiteral("--output"));
    const QString items = a.values.value(QStringLiteral("--items"));
    // value(0) is an empty string when no DIR was given, as with --server. A non-empty --header
    // can only be "fields" by now, hence the plain test for emptiness.
    const int groups = WriteReport(a.positional.value(0), a.values.value(kServerOption), options, file, items, !header.isEmpty());
    if (!file.isEmpty())
        io.Err(QCoreApplication::translate("Report", "Report on %n group(s) written to %1\n", nullptr, groups).arg(Shown(file)));
    if (!items.isEmpty())
        io.Err(QCoreApplication::translate("Report", "Question analysis written to %1\n").arg(Shown(items)));
    return kExitOk;
}

} // namespace

AdminCommand ReportCommand()
{
    // RunReport reads --group and --discipline from a.lists and the other options from a.values;
    // the two option lists at the end follow the same split, and a new option has to be added to
    // the matching one.
    return {QStringLiteral("report"),
        QStringLiteral("report {DIR | --server CONNINFO} [--group G]... [--discipline KOD]... [--from DATE] [--to DATE] [--student KOD] [--output FILE.html] [--items FILE.csv [--header=fields]]"),
        QCoreApplication::translate("Report", "write the results report of groups as an HTML page"),
        QCoreApplication::translate("Report",
                                    "Writes one self-contained HTML page in Russian about the groups' results in the\n"
                                    "period: per group the last and best grade and attempts of each student on each\n"
                                    "test, the averages, the grade distribution of each test, how many students\n"
                                    "opened each lesson (lessons nobody opened are marked) and the visits per day;\n"
                                    "then the question analysis of each test from the answers kept (how often each\n"
                                    "question was drawn and answered right, its discrimination, the letters chosen,\n"
                                    "the key, the questions to look at) and the questions on the board that wait for\n"
                                    "an answer, oldest first; with --student, each test attempt of that student\n"
                                    "with the question and the choice of every slot, right or wrong. The page\n"
                                    "needs no network and no script and prints on A4.\n"
                                    "\n"
                                    "  --group G         a group, by kod_gruppa or name; repeat for several\n"
                                    "                    (default: every group)\n"
                                    "  --discipline KOD  only this discipline (a kod_disz); repeat for several\n"
                                    "  --from DATE       first day of the period, inclusive\n"
                                    "  --to DATE         last day of the period, inclusive\n"
                                    "                    (DATE: 2026-12-01 or the locale's short format)\n"
                                    "  --student KOD     also that student's attempts (a kod_student), slot by slot\n"
                                    "  --output FILE     the page to write\n"
                                    "  --items FILE      the question analysis as CSV, one row per test and question\n"
                                    "  --header=fields   its header row in field names, not in the program's language\n"
                                    "  --server CONNINFO in place of DIR: the rows of the server database\n"),
        {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--output"), QStringLiteral("--items"),
         QStringLiteral("--header"), QStringLiteral("--student"), kServerOption}, {}, {QStringLiteral("DIR")}, RunReport,
        {QStringLiteral("--group"), QStringLiteral("--discipline")}, true};
}
