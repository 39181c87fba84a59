// The results report at school scale: 20 000 students in 800 groups of 25, 20
// specialities of 10 disciplines, 10 000 lessons (a test in each of the 1 000 topics),
// 2 000 000 journal rows over one school year (100 per student, a tenth of them grades)
// and 5 000 board questions; every grade row is a test attempt with its 25 answers kept
// (200 000 attempts, 5 000 000 answers). The store is made once per run.
// Run: build/bench_report [--benchmark_filter=OneGroup]
#include "data/Schema.h"
#include "data/Session.h"
#include "report/Report.h"
#include "report/ReportHtml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Rows are made by the engine from a counter; student s's k-th row lies in a discipline
// of the student's speciality, so every group's report has its tests and lessons.
void FillSchool(QSqlDatabase& db)
{
    Exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
    db.transaction();
    Exec(db, QStringLiteral("CREATE TEMP TABLE n(x INTEGER PRIMARY KEY)"));
    Exec(db, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 1999999) "
                            "INSERT INTO n SELECT x FROM c"));
    Exec(db, QStringLiteral("INSERT INTO spec SELECT x, 'Специальность ' || x FROM n WHERE x < 20"));
    Exec(db, QStringLiteral("INSERT INTO gruppa SELECT x, 'Г-' || x, x % 20 FROM n WHERE x < 800"));
    Exec(db, QStringLiteral("INSERT INTO fio_student SELECT x, 'Студент ' || x, x / 25, NULL FROM n WHERE x < 20000"));
    Exec(db, QStringLiteral("INSERT INTO disciplina SELECT x, 'Дисциплина ' || x FROM n WHERE x < 200"));
    Exec(db, QStringLiteral("INSERT INTO spec_disc SELECT x, x / 10 FROM n WHERE x < 200"));
    Exec(db, QStringLiteral("INSERT INTO tema SELECT x, 'Тема ' || x, x / 5 FROM n WHERE x < 1000"));
    Exec(db, QStringLiteral("INSERT INTO wid SELECT x, 'Вид ' || x FROM n WHERE x BETWEEN 1 AND 8"));
    Exec(db, QStringLiteral("INSERT INTO urok SELECT x, x, x / 10, x / 50, CASE WHEN x % 10 = 9 THEN 8 ELSE 1 + x % 6 END, "
                            "'urok\\' || x || '.htm', CASE WHEN x % 10 = 9 THEN 30 END FROM n WHERE x < 10000"));
    // s = x % 20000, k = x / 20000; discipline (s / 25 % 20) * 10 + k % 10, topic of it
    // (k / 10) % 5, lesson of the topic (7k + s) % 10, the tenth being the test.
    Exec(db, QStringLiteral(
                 "INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) "
                 "SELECT s, date('2025-09-01', '+' || ((s * 13 + k * 3) % 270) || ' days'), "
                 "CASE WHEN l = 9 THEN (s * 7 + k * 31) % 6 END, "
                 "(((s / 25 % 20) * 10 + k % 10) * 5 + (k / 10) % 5) * 10 + l "
                 "FROM (SELECT x % 20000 AS s, x / 20000 AS k, (7 * (x / 20000) + x % 20000) % 10 AS l FROM n)"));
    // 25 answers per grade row: questions of the 30-question pool, choices 0-5, right when
    // the choice is the letter the question's number gives.
    Exec(db, QStringLiteral("INSERT INTO otwety (kod_zapisi, nomer, wopros, wybor, werno) "
                            "SELECT r, slot, q, c, c = 1 + q % 5 FROM (SELECT j.rowid AS r, s.x AS slot, "
                            "1 + (j.rowid * 7 + s.x * 13) % 30 AS q, (j.rowid * 3 + s.x * 5 + j.kod_student) % 6 AS c "
                            "FROM jurnal j JOIN n s ON s.x BETWEEN 1 AND 25 WHERE j.otmetka IS NOT NULL)"));
    Exec(db, QStringLiteral("INSERT INTO Woprosi SELECT 'Учитель ' || (x % 40), 'Студент ' || ((x * 13) % 20000), "
                            "date('2025-09-01', '+' || (x % 270) || ' days'), 'Вопрос ' || x, "
                            "CASE WHEN x % 3 <> 0 THEN 'Ответ' END FROM n WHERE x < 5000"));
    db.commit();
    Exec(db, QStringLiteral("ANALYZE"));
}

struct School {
    QTemporaryDir dir;
    QString connection = QStringLiteral("bench-school");
    School()
    {
        QElapsedTimer t;
        t.start();
        QSqlDatabase db = db::OpenStore(db::StorePath(dir.path()), connection, true);
        schema::Create(db);
        FillSchool(db);
        schema::PrepareForLargeReads(db); // as the report command does
        const auto count = [&](const char* sql) {
            QSqlQuery q(db);
            return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toLongLong() : -1;
        };
        std::fprintf(stderr, "school store made in %.1f s: %lld journal rows, %lld attempts (grade rows), %lld answers\n",
                     t.elapsed() / 1000.0, count("SELECT COUNT(*) FROM jurnal"),
                     count("SELECT COUNT(*) FROM jurnal WHERE otmetka IS NOT NULL"), count("SELECT COUNT(*) FROM otwety"));
    }
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
};

School& TheSchool()
{
    static School s;
    return s;
}

// One group's report (computed and written as HTML), over the year or one month.
void BM_ReportOneGroup(benchmark::State& state)
{
    ReportOptions o;
    if (state.range(0)) {
        o.from = QDate(2025, 10, 1);
        o.to = QDate(2025, 10, 31);
    }
    int group = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        o.groups = {QString::number(group)};
        group = (group + 97) % 800;
        const QByteArray html = ReportHtml(ComputeReport(TheSchool().db(), o, QStringLiteral("school")));
        bytes = html.size();
    }
    state.counters["html_bytes"] = double(bytes);
}
BENCHMARK(BM_ReportOneGroup)->Arg(0)->Arg(1)->ArgName("month")->Unit(benchmark::kMillisecond)->UseRealTime();

// Every group of the school in one report.
void BM_ReportWholeSchool(benchmark::State& state)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray html = ReportHtml(ComputeReport(TheSchool().db(), ReportOptions(), QStringLiteral("school")));
        bytes = html.size();
    }
    state.counters["html_bytes"] = double(bytes);
}
BENCHMARK(BM_ReportWholeSchool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same, the queries alone.
void BM_ReportWholeSchoolQueries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeReport(TheSchool().db(), ReportOptions(), QStringLiteral("school")));
}
BENCHMARK(BM_ReportWholeSchoolQueries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The command's whole road for one group: store opened, report and question analysis
// computed, page and CSV written (each run a different group, so no cache is warm for it).
void BM_ItemAnalysisOneGroup(benchmark::State& state)
{
    static int group = 0;
    const QString page = TheSchool().dir.filePath(QStringLiteral("group.html"));
    const QString items = TheSchool().dir.filePath(QStringLiteral("group.csv"));
    for (auto _ : state) {
        ReportOptions o;
        o.groups = {QString::number(group)};
        group = (group + 97) % 800;
        WriteReport(TheSchool().dir.path(), QString(), o, page, items);
    }
    // What the last run analysed, from its CSV: one line per test and question.
    QFile csv(items);
    qint64 lines = 0, drawn = 0;
    if (csv.open(QIODevice::ReadOnly)) {
        csv.readLine(); // header
        while (!csv.atEnd()) {
            const QList<QByteArray> cells = csv.readLine().split(',');
            ++lines;
            drawn += cells.value(2).toLongLong();
        }
    }
    state.counters["csv_rows"] = double(lines);
    state.counters["answers_read"] = double(drawn);
}
BENCHMARK(BM_ItemAnalysisOneGroup)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TheSchool(); // made before the first measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
