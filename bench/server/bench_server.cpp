// The classroom server at school scale (20 000 students, 2 000 000 journal rows): each
// statement the windows send, through the data layer and as the same engine statement on
// raw libpq, on one workstation login's connection. Prints the ratios side by side at the
// end. Run: build/bench_server  (starts its own durable throwaway cluster; ~1 min set-up)
#include "bench/SchoolStore.h"
#include "core/Errors.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "tests/support/PgCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <set>

namespace {

const QString kSignIn = QStringLiteral(
    "select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas\n"
    "from fio_student.db f, spec.db s, gruppa.db g\n"
    "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)");
const QString kDisciplines = QStringLiteral("select * from disciplina.db d,spec_disc.db s \nwhere (d.kod_disz=s.kod_disz)and(s.kod_spec=2)");
const QString kTopics = QStringLiteral("select * from tema.db\nwhere kod_disz=17");
const QString kLessons = QStringLiteral("select * from urok.db u,wid.db w\nwhere (kod_tema=170)\nand(u.wid=w.wid)");
QString JournalOf(int student)
{
    return QStringLiteral("select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t \n"
                          "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)\n"
                          "and(j.kod_student=%1)\nand(u.wid=w.wid)\n order by disziplina,tema,wid,data ")
        .arg(student);
}
// A visit of the signed-in student (the server writes visits of that student only).
QString VisitInsert()
{
    return QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) \n values (1,'%1'\n,4242)").arg(DateText(QDate::currentDate()));
}
// The statement the server runs for it, with a key of its own each time.
const char* const kRawVisit = "select uchebnik_visit(md5(random()::text), 1, current_date, 4242)";

// Another student's visits warm the store before any visit is measured.
constexpr int kWarmStudent = 3;

struct Setup {
    QTemporaryDir dir;
    QString student; // the workstation login's connection string
    QString hash;    // student 1's password hash
    QString warmHash;
    PGconn* raw = nullptr;
    bool ok = false;

    // A store in use holds visits: on the new, empty visit table every visit's server work
    // grew with the visits before it until the table's statistics caught up, so whichever
    // of the two visit benchmarks ran first measured that growth (alone, each holds flat).
    // Warmed by another student, whose journal no benchmark reads.
    void WarmVisits(PgCluster& pg, const QString& database)
    {
        PGconn* c = PQconnectdb(student.toUtf8().constData());
        const QByteArray h = warmHash.toUtf8();
        const char* bind[] = {h.constData()};
        PQclear(PQexecParams(c, "select 1 from uchebnik_sign_in($1)", 1, nullptr, bind, nullptr, nullptr, 0));
        const QByteArray visit = QByteArray("select uchebnik_visit(md5(random()::text), ") + QByteArray::number(kWarmStudent)
            + ", current_date, 4242)";
        for (int i = 0; i < 3000; ++i) {
            PGresult* r = PQexec(c, visit.constData());
            const bool failed = PQresultStatus(r) != PGRES_TUPLES_OK;
            if (failed)
                std::fprintf(stderr, "warming visits: %s\n", PQresultErrorMessage(r));
            PQclear(r);
            if (failed)
                break;
        }
        PQfinish(c);
        {
            QSqlDatabase owner = db::OpenServer(pg.conninfo(database), QStringLiteral("bench-owner"), QStringLiteral("bench"));
            QSqlQuery(owner).exec(QStringLiteral("vacuum analyze"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-owner"));
    }

    Setup()
    {
        PgCluster* pg = PgCluster::Shared(PgCluster::Options{true});
        if (!pg) {
            std::fprintf(stderr, "no PostgreSQL cluster: %s\n", qPrintable(PgCluster::Unavailable()));
            return;
        }
        const QString database = pg->createDatabase();
        QElapsedTimer t;
        t.start();
        {
            QSqlDatabase owner = db::OpenServer(pg->conninfo(database), QStringLiteral("bench-owner"), QStringLiteral("bench"));
            schema::Create(owner);
            schema::GrantStudentRights(owner);
            FillSchoolStore(owner);
            // Student 2 has ten times the rows of the others: the journal's cost follows them.
            QSqlQuery q(owner);
            q.exec(QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) "
                                  "select 2, data, otmetka, nn_uroka from jurnal where kod_student <> 2 limit 900"));
            q.exec(QStringLiteral("analyze jurnal"));
            hash = PasswordHasher::ForStore(owner).Hash(SchoolPassword(1));
            warmHash = PasswordHasher::ForStore(owner).Hash(SchoolPassword(kWarmStudent));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-owner"));
        std::fprintf(stderr, "school store generated in %.1f s\n", t.elapsed() / 1000.0);
        student = pg->conninfo(database, pg->studentLogin());
        QFile alias(dir.filePath(QStringLiteral("aliases.ini")));
        alias.open(QIODevice::WriteOnly);
        alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(dir.path(), student).toUtf8());
        alias.close();
        qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
        raw = PQconnectdb(student.toUtf8().constData());
        ok = PQstatus(raw) == CONNECTION_OK;
        if (!ok)
            std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(raw));
        if (ok)
            WarmVisits(*pg, database);
    }
};

Setup& S()
{
    static Setup s;
    return s;
}

// The statement the server receives, for libpq: named parameters as $1.
QByteArray Engine(const QString& local)
{
    QString sql = TranslateLocalSql(local, db::Engine::Server);
    sql.replace(QLatin1String(":pas"), QLatin1String("$1"));
    return sql.toUtf8();
}

// Reads every cell, as the data layer does.
int Consume(PGresult* r, benchmark::State& state)
{
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
        return 0;
    }
    int cells = 0;
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            cells += PQgetvalue(r, row, c)[0] != 0 ? 1 : 0;
    const int rows = PQntuples(r);
    PQclear(r);
    benchmark::DoNotOptimize(cells);
    return rows;
}

void Layer(benchmark::State& state, const QString& sql, bool exec, bool signIn)
{
    if (!S().ok) {
        state.SkipWithError("no server");
        return;
    }
    // A visit needs the session bound to its student by the sign-in.
    if (exec) {
        TQuery signIn;
        signIn.SQL->Add(kSignIn);
        signIn.SetParam(QStringLiteral("pas"), S().hash);
        try {
            signIn.Open();
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.Message()));
            return;
        }
    }
    TQuery q;
    q.SQL->Add(sql);
    int rows = 0;
    for (auto _ : state) {
        try {
            if (signIn)
                q.SetParam(QStringLiteral("pas"), S().hash);
            if (exec) {
                q.ExecSQL();
            } else {
                q.Close();
                q.Open();
                rows = q.RecordCount();
            }
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.Message()));
            return;
        }
    }
    state.counters["rows"] = rows;
}

void Raw(benchmark::State& state, const QString& sql, bool signIn)
{
    if (!S().ok) {
        state.SkipWithError("no server");
        return;
    }
    const bool visit = sql == VisitInsert();
    const QByteArray text = visit ? QByteArray(kRawVisit) : Engine(sql);
    const QByteArray hash = S().hash.toUtf8();
    const char* values[] = {hash.constData()};
    if (visit) {
        const char* bind[] = {hash.constData()};
        PQclear(PQexecParams(S().raw, "select 1 from uchebnik_sign_in($1)", 1, nullptr, bind, nullptr, nullptr, 0));
    }
    if (signIn) {
        PGresult* p = PQprepare(S().raw, "signin", text.constData(), 1, nullptr);
        PQclear(p);
    }
    int rows = 0;
    for (auto _ : state) {
        PGresult* r = signIn ? PQexecPrepared(S().raw, "signin", 1, values, nullptr, nullptr, 0)
                             : PQexec(S().raw, text.constData());
        rows = Consume(r, state);
    }
    if (signIn)
        PQclear(PQexec(S().raw, "deallocate signin"));
    state.counters["rows"] = rows;
}

struct Statement {
    const char* name;
    QString sql;
    bool exec;
    bool signIn;
};

QList<Statement> Statements()
{
    return {
        {"sign-in", kSignIn, false, true},
        {"disciplines", kDisciplines, false, false},
        {"topics", kTopics, false, false},
        {"lessons", kLessons, false, false},
        {"journal 100 rows", JournalOf(1), false, false},
        {"journal 1000 rows", JournalOf(2), false, false},
        {"visit insert (durable)", VisitInsert(), true, false},
    };
}

// Collects the times of every benchmark for the table at the end: the median of the
// repetitions when there are several (the other aggregates, the spread among them, are no
// times), else the one run.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times, cpu;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && medians_.count(r.run_name.function_name))
                continue;
            if (median)
                medians_.insert(r.run_name.function_name);
            times[r.run_name.function_name] = r.GetAdjustedRealTime();
            cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::set<std::string> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Statement& st : Statements()) {
        benchmark::RegisterBenchmark((std::string("layer/") + st.name).c_str(),
                                     [st](benchmark::State& s) { Layer(s, st.sql, st.exec, st.signIn); })
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime() // the data layer waits for a server statement on a helper thread
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("libpq/") + st.name).c_str(),
                                     [st](benchmark::State& s) { Raw(s, st.sql, st.signIn); })
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    S();
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-26s %14s %14s %8s %14s %14s %8s\n", "statement", "data layer us", "libpq us", "ratio",
                "layer CPU us", "libpq CPU us", "ratio");
    for (const Statement& st : Statements()) {
        const auto a = reporter.times.find(std::string("layer/") + st.name);
        const auto b = reporter.times.find(std::string("libpq/") + st.name);
        if (a == reporter.times.end() || b == reporter.times.end())
            continue;
        const double ca = reporter.cpu[a->first], cb = reporter.cpu[b->first];
        std::printf("%-26s %14.1f %14.1f %7.2fx %14.1f %14.1f %7.2fx\n", st.name, a->second, b->second,
                    a->second / b->second, ca, cb, ca / cb);
    }
    if (S().raw)
        PQfinish(S().raw);
    db::CloseAll();
    if (PgCluster* pg = PgCluster::Shared())
        pg->stop();
    return 0;
}
