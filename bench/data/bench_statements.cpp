// The windows' statements through our data layer against the same statements on raw
// SQLite (prepared once, bound, stepped, reset: the least the engine needs), on the
// school-scale store of bench/SchoolStore (with 50 000 lessons), made once per run in a
// temporary folder. The inserts are durable (WAL and synchronous=FULL on both sides).
// Run: build/bench_statements   (bench/run runs it with repetitions)
#include "bench/SchoolStore.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

// The school store (the inserts write student 1, the journal statement reads student 2): 20 000 students, 50 000 lessons (200 disciplines of 25 topics of 10),
// 2 000 000 journal rows.
struct School {
    QTemporaryDir dir;
    QString hash; // the stored hash of student 1's password
    bool ok = false;
    School()
    {
        QSqlDatabase db = db::OpenStore(dir.filePath(QStringLiteral("uchebnik.sqlite")), QStringLiteral("school"), true);
        schema::Create(db);
        SchoolScale scale;
        scale.disciplines = 200;
        scale.topicsPerDiscipline = 25;
        scale.lessonsPerTopic = 10;
        FillSchoolStore(db, scale);
        hash = PasswordHasher::ForStore(db).Hash(SchoolPassword(1));
        // Write-ahead, as a store that several workstations share: set once here, so that
        // both sides write the same way whatever order the benchmarks run in.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.close();
        ok = true;
    }
};
School& TheSchool()
{
    static School s;
    return s;
}

QString StoreDir()
{
    return TheSchool().dir.path();
}

// An alias file naming `dir`, for TQuery.
void UseAlias(const QString& dir, QTemporaryDir& tmp)
{
    QFile alias(tmp.filePath(QStringLiteral("aliases.ini")));
    alias.open(QIODevice::WriteOnly | QIODevice::Truncate);
    alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\n").arg(dir).toUtf8());
    alias.close();
    qputenv("UCHEBNIK_ALIASES", alias.fileName().toLocal8Bit());
    db::CloseAll();
}

struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
        // The store's own journal mode (School sets it) and the program's synchronous setting.
        sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    }
    ~Raw() { sqlite3_close(db); }
};

// The statements, as the windows write them.
QStringList Lines(int which)
{
    switch (which) {
    case 0: // the discipline list of a speciality
        return {QStringLiteral("select * from disciplina.db d,spec_disc.db s "),
                QStringLiteral("where (d.kod_disz=s.kod_disz)and(s.kod_spec=1)")};
    case 1: // the topics of a discipline
        return {QStringLiteral("select * from tema.db"), QStringLiteral("where kod_disz=1")};
    case 2: // the lessons of a topic with their kind
        return {QStringLiteral("select * from urok.db u,wid.db w"), QStringLiteral("where (kod_tema=1)"),
                QStringLiteral("and(u.wid=w.wid)")};
    case 3: // the sign-in lookup, the hash bound
        return {QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"),
                QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"),
                QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)")};
    default: // the journal window: a student's rows with discipline, topic and kind
        return {QStringLiteral("select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t "),
                QStringLiteral("where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)"
                               "and(t.kod_tema=u.kod_tema)"),
                QStringLiteral("and(j.kod_student=2)"), QStringLiteral("and(u.wid=w.wid)"),
                QStringLiteral(" order by disziplina,tema,wid,data ")};
    }
}
const char* const Names[] = {"disciplines", "topics", "lessons", "sign-in", "journal"};

QString SignInHash()
{
    return TheSchool().hash;
}

// Every run carries the same counters: the CSV reporter refuses runs that differ.
bool NeedStore(benchmark::State& state)
{
    state.counters["rows"] = 0;
    if (!TheSchool().ok) {
        state.SkipWithError("the school store could not be made");
        return false;
    }
    return true;
}

void BM_Ours_Select(benchmark::State& state)
{
    if (!NeedStore(state))
        return;
    QTemporaryDir tmp;
    UseAlias(StoreDir(), tmp);
    const QStringList lines = Lines(int(state.range(0)));
    state.SetLabel(Names[state.range(0)]);
    TQuery q;
    int rows = 0;
    for (auto _ : state) {
        q.SQL->Clear();
        for (const QString& l : lines)
            q.SQL->Add(l);
        if (state.range(0) == 3)
            q.SetParam(QStringLiteral("pas"), SignInHash());
        q.Open();
        rows = q.RecordCount();
    }
    if (rows == 0)
        state.SkipWithError("the statement found no rows");
    state.counters["rows"] = rows;
    db::CloseAll();
}
BENCHMARK(BM_Ours_Select)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_Raw_Select(benchmark::State& state)
{
    if (!NeedStore(state))
        return;
    QTemporaryDir tmp;
    UseAlias(StoreDir(), tmp);
    // The engine's form of the statement, as our layer sends it.
    TQuery t;
    for (const QString& l : Lines(int(state.range(0))))
        t.SQL->Add(l);
    const QByteArray sql = t.EngineSql().toUtf8();
    state.SetLabel(Names[state.range(0)]);
    Raw raw(StoreDir() + QStringLiteral("/uchebnik.sqlite"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw.db));
        return;
    }
    const QByteArray hash = SignInHash().toUtf8();
    int rows = 0;
    for (auto _ : state) {
        if (state.range(0) == 3)
            sqlite3_bind_text(st, 1, hash.constData(), int(hash.size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
                if (sqlite3_column_type(st, i) == SQLITE_INTEGER)
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
                else
                    benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = rows;
    db::CloseAll();
}
BENCHMARK(BM_Raw_Select)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

QStringList InsertLines(bool grade)
{
    const QString date = QLatin1Char('\'') + DateText(QDate::currentDate()) + QLatin1Char('\'');
    if (grade)
        return {QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "),
                QStringLiteral(" values (1,") + date, QStringLiteral(",4,6)")};
    return {QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "), QStringLiteral(" values (1,") + date,
            QStringLiteral(",1)")};
}

void BM_Ours_Insert(benchmark::State& state)
{
    if (!NeedStore(state))
        return;
    QTemporaryDir tmp;
    UseAlias(StoreDir(), tmp);
    const QStringList lines = InsertLines(state.range(0) == 1);
    state.SetLabel(state.range(0) ? "grade" : "visit");
    TQuery q;
    for (auto _ : state) {
        q.SQL->Clear();
        for (const QString& l : lines)
            q.SQL->Add(l);
        q.ExecSQL();
    }
    state.counters["rows"] = 1;
    db::CloseAll();
}
BENCHMARK(BM_Ours_Insert)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Raw_Insert(benchmark::State& state)
{
    if (!NeedStore(state))
        return;
    QTemporaryDir tmp;
    UseAlias(StoreDir(), tmp);
    TQuery t;
    for (const QString& l : InsertLines(state.range(0) == 1))
        t.SQL->Add(l);
    const QByteArray sql = t.EngineSql().toUtf8();
    state.SetLabel(state.range(0) ? "grade" : "visit");
    Raw raw(StoreDir() + QStringLiteral("/uchebnik.sqlite"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw.db));
        return;
    }
    for (auto _ : state) {
        if (sqlite3_step(st) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(raw.db));
            break;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = 1;
}
BENCHMARK(BM_Raw_Insert)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        TheSchool();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the school store could not be made: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::CloseAll();
    return 0;
}
