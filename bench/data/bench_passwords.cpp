// Cost of one sign-in: one password hash with the store's parameters, then the indexed
// lookup. Run: build/bench_passwords
#include "data/Query.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The database lives in a temporary folder and is found again by the connection name bench, so
// db() relies on the constructor having opened it.
struct Store {
    QTemporaryDir dir;
    Store()
    {
        QSqlDatabase db = db::OpenStore(dir.path() + QStringLiteral("/uchebnik.sqlite"), QStringLiteral("bench"), true);
        schema::Create(db);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("bench")); }
};

Store& TheStore()
{
    static Store s;
    return s;
}

// The hasher is made outside the loop, so the timing covers hashing alone.
void BM_PasswordHash(benchmark::State& state)
{
    const PasswordHasher h = PasswordHasher::ForStore(TheStore().db());
    for (auto _ : state)
        benchmark::DoNotOptimize(h.Hash(QStringLiteral("пароль студента")));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond)->UseRealTime();

// One transaction covers all 2000 students. They share group 1 and speciality 1, whose rows the
// three-table sign-in query needs to find a match.
void seed(Store& s)
{
    QSqlDatabase db = s.db();
    QSqlQuery q(db);
    db.transaction();
    q.exec(QStringLiteral("insert into spec values (1, 'S')"));
    q.exec(QStringLiteral("insert into gruppa values (1, 'G', 1)"));
    q.prepare(QStringLiteral("insert into fio_student values (?, ?, 1, ?)"));
    for (int i = 0; i < 2000; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("Student %1").arg(i));
        // Multiples of 7919 keep these texts distinct, so a lookup matches one student; student 1
        // gets 1eef four times over.
        q.bindValue(2, QString::number(i * 7919, 16).repeated(4)); // stands in for a hash
        q.exec();
    }
    db.commit();
    // TQuery reaches the store through the alias
    QFile alias(s.dir.path() + QStringLiteral("/aliases.ini"));
    alias.open(QIODevice::WriteOnly);
    alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\n").arg(s.dir.path()).toUtf8());
    alias.close();
    qputenv("UCHEBNIK_ALIASES", alias.fileName().toLocal8Bit());
}

// The sign-in query over 2000 students once the hash is known.
void BM_SignInLookup(benchmark::State& state)
{
    Store& s = TheStore();
    // The library may call this function several times while it settles the iteration count, and a
    // second seeding would insert the same codes again.
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        seed(s);
    }
    // The same text that seed stored for student 1000.
    const QString hash = QString::number(1000 * 7919, 16).repeated(4);
    TQuery query;
    for (auto _ : state) {
        query.SQL->Clear();
        query.SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
        query.SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
        query.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        query.SetParam(QStringLiteral("pas"), hash);
        try {
            query.Open();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // Exactly one match is required, so that an empty lookup is not timed as a sign-in; after
        // SkipWithError the loop has to be left.
        if (query.RecordCount() != 1) {
            state.SkipWithError(QStringLiteral("sign-in found %1 students").arg(query.RecordCount()).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_SignInLookup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections are closed here, before the static store is destroyed and its folder removed.
    db::CloseAll();
    return 0;
}
