// The results report at school scale (bench/SchoolStore's report school: 20 000 students
// in 800 groups of 25, 2 000 000 journal rows, 5 000 board questions). The report rows run
// on the store without kept answers; then 25 answers are added to every grade row (200 000
// attempts, 5 000 000 answers) for the question analysis. The store is made once per run,
// as a workstation store or, with --server, on a throwaway PostgreSQL cluster.
// Run: build/bench_report [--server] [--benchmark_filter=OneGroup]
#include "bench/SchoolStore.h"
#include "core/Errors.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"
#include "data/Session.h"
#include "report/Report.h"
#include "report/ReportHtml.h"
#include "tests/support/PgCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

bool gServer = false;

struct School {
    QTemporaryDir dir;
    QString connection = QStringLiteral("bench-school");
    QString conninfo; // on the server; empty: the workstation store in dir
    bool answers = false;

    School()
    {
        QElapsedTimer t;
        t.start();
        QSqlDatabase db;
        if (gServer) {
            PgCluster* pg = PgCluster::Shared(PgCluster::Options{true});
            if (!pg) {
                std::fprintf(stderr, "no PostgreSQL cluster: %s\n", qPrintable(PgCluster::Unavailable()));
                std::exit(1);
            }
            conninfo = pg->conninfo(pg->createDatabase());
            db = db::OpenServer(conninfo, connection, QStringLiteral("bench"));
        } else {
            db = db::OpenStore(db::StorePath(dir.path()), connection, true);
        }
        try {
            schema::Create(db);
            schema::CreateAnswersTable(db);
            FillReportSchool(db);
        } catch (const EDatabaseError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            std::exit(1);
        }
        schema::PrepareForLargeReads(db); // as the report command does
        std::fprintf(stderr, "school store made in %.1f s on %s: %lld journal rows, %lld grade rows\n", t.elapsed() / 1000.0,
                     gServer ? "the server" : "a workstation store", count("select count(*) from jurnal"),
                     count("select count(*) from jurnal where otmetka is not null"));
    }
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
    long long count(const char* sql) const
    {
        QSqlQuery q(db());
        return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toLongLong() : -1;
    }
    void addAnswers()
    {
        if (answers)
            return;
        QElapsedTimer t;
        t.start();
        QSqlDatabase d = db();
        try {
            FillReportAnswers(d);
        } catch (const EDatabaseError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            std::exit(1);
        }
        answers = true;
        std::fprintf(stderr, "answers added in %.1f s: %lld\n", t.elapsed() / 1000.0, count("select count(*) from otwety"));
    }
};

School& TheSchool()
{
    static School s;
    return s;
}

// The report rows are measured on the store without answers.
bool WithoutAnswers(benchmark::State& state)
{
    if (!TheSchool().answers)
        return true;
    state.SkipWithError("the answers are already in the store: run the report rows first");
    return false;
}

// One group's report (computed and written as HTML), over the year or one month.
void BM_ReportOneGroup(benchmark::State& state)
{
    if (!WithoutAnswers(state))
        return;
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

// The processor time of every thread of the process, in seconds.
double ProcessCpu()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every group of the school in one report; cpu_s: the time of all its threads.
void BM_ReportWholeSchool(benchmark::State& state)
{
    if (!WithoutAnswers(state))
        return;
    qsizetype bytes = 0;
    const double cpu = ProcessCpu();
    for (auto _ : state) {
        const QByteArray html = ReportHtml(ComputeReport(TheSchool().db(), ReportOptions(), QStringLiteral("school")));
        bytes = html.size();
    }
    state.counters["html_bytes"] = double(bytes);
    state.counters["cpu_s"] = benchmark::Counter((ProcessCpu() - cpu) / double(state.iterations()));
}
BENCHMARK(BM_ReportWholeSchool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The same, the queries alone.
void BM_ReportWholeSchoolQueries(benchmark::State& state)
{
    if (!WithoutAnswers(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeReport(TheSchool().db(), ReportOptions(), QStringLiteral("school")));
}
BENCHMARK(BM_ReportWholeSchoolQueries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The command's whole road for one group with the answers kept: store opened, report and
// question analysis computed, page and CSV written (each run a different group, so no
// cache is warm for it).
void BM_ItemAnalysisOneGroup(benchmark::State& state)
{
    TheSchool().addAnswers();
    static int group = 0;
    const QString page = TheSchool().dir.filePath(QStringLiteral("group.html"));
    const QString items = TheSchool().dir.filePath(QStringLiteral("group.csv"));
    for (auto _ : state) {
        ReportOptions o;
        o.groups = {QString::number(group)};
        group = (group + 97) % 800;
        WriteReport(TheSchool().conninfo.isEmpty() ? TheSchool().dir.path() : QString(), TheSchool().conninfo, o, page, items);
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
    if (lines == 0)
        state.SkipWithError("the question analysis is empty");
    state.counters["csv_rows"] = double(lines);
    state.counters["answers_read"] = double(drawn);
}
BENCHMARK(BM_ItemAnalysisOneGroup)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Our own flag, taken out before the library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server") == 0)
            gServer = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // As the report command does before it opens the store.
    if (!SqliteWithoutMemoryStatistics())
        std::fprintf(stderr, "SQLite's memory statistics could not be turned off\n");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TheSchool(); // made before the first measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::CloseAll();
    if (PgCluster* pg = gServer ? PgCluster::Shared() : nullptr)
        pg->stop();
    return 0;
}
