// `uchebnik-admin check` on a school-scale course: 50 000 lessons in 1 000 topics, of them
// 1 000 media files (one sound per topic) and 200 tests of 30 questions, the rest pages naming
// a shared picture and style sheet (half of them UTF-8, half windows-1251 undeclared), each lesson of a topic of its own kind (the list of a
// topic tells its lessons by their text). "Cached" is a check once the media have been
// probed; "FirstRun" probes every medium on two threads, as on a two-core workstation.
// Argument of Cached: threads (1, 2, half and all of the processors).
// Run: build/bench_course_check   (the course is generated once, in a temporary folder)
#include "data/Passwords.h"
#include "course/CourseCheck.h"
#include "command/StoreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kLessons = 50000;
constexpr int kTests = 200;
constexpr int kQuestions = 30;
constexpr int kTopics = 1000;
constexpr int kTopicsPerDiscipline = 20;
constexpr int kPageKind = 10; // kinds 11, 12, ...: pages, each named after its place in the topic

void Write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Course {
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<StoreHandle> store;

    Course()
    {
        root = dir.filePath(QStringLiteral("kurs"));
        CreateEmptyStore(root);
        store = std::make_unique<StoreHandle>(StoreFileOf(root), false);
        QSqlDatabase db = store->Db();
        QSqlQuery q(db);
        db.transaction();
        q.exec(QStringLiteral("INSERT INTO spec VALUES (1, 'S')"));
        q.exec(QStringLiteral("INSERT INTO gruppa VALUES (1, 'G', 1)"));
        q.exec(QStringLiteral("INSERT INTO wid VALUES (6, 'Аудио')"));
        q.exec(QStringLiteral("INSERT INTO wid VALUES (8, 'Тест')"));
        for (int j = 1; j < kLessons / kTopics; ++j)
            q.exec(QStringLiteral("INSERT INTO wid VALUES (%1, 'Лекция %2')").arg(kPageKind + j).arg(j));
        for (int d = 1; d <= kTopics / kTopicsPerDiscipline; ++d) {
            q.exec(QStringLiteral("INSERT INTO disciplina VALUES (%1, 'D%1')").arg(d));
            q.exec(QStringLiteral("INSERT INTO spec_disc VALUES (%1, 1)").arg(d));
        }
        for (int t = 1; t <= kTopics; ++t)
            q.exec(QStringLiteral("INSERT INTO tema VALUES (%1, 'T%1', %2)").arg(t).arg((t - 1) / kTopicsPerDiscipline + 1));

        QDir().mkpath(root + QStringLiteral("/obshchee"));
        Write(root + QStringLiteral("/obshchee/ris.jpg"), "jpeg");
        Write(root + QStringLiteral("/obshchee/рисунок.jpg"), "jpeg");
        Write(root + QStringLiteral("/obshchee/stil.css"), "body{}");
        // Half of the pages are as old courses hold them: windows-1251 without a declaration.
        const QByteArray utf8Page =
            "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"../../obshchee/stil.css\"></head>"
            "<body><h1>Урок</h1><img src=\"../../obshchee/ris.jpg\"><p>Текст урока.</p></body></html>";
        const QByteArray legacyPage = QStringEncoder("windows-1251").encode(
            QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"../../obshchee/stil.css\"></head>"
                           "<body><h1>Урок</h1><img src=\"../../obshchee/рисунок.jpg\"><p>Текст урока.</p></body></html>"));
        const QString wav = root + QStringLiteral("/obshchee/ton.wav");
        if (!Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), wav,
                                         QStringLiteral("synth"), QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440")}))
            qFatal("sox failed");
        QFile media(wav);
        media.open(QIODevice::ReadOnly);
        const QByteArray sound = media.readAll();

        q.prepare(QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, path_f, kol_wo) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int nn = 1; nn <= kLessons; ++nn) {
            const int tema = (nn - 1) % kTopics + 1;
            const int place = (nn - 1) / kTopics; // in the topic
            const int disz = (tema - 1) / kTopicsPerDiscipline + 1;
            const QString folder = QStringLiteral("d%1/t%2").arg(disz).arg(tema);
            QDir().mkpath(root + QLatin1Char('/') + folder);
            int wid = kPageKind + place;
            QVariant kolWo;
            QString path;
            if (place == 1 && tema % (kTopics / kTests) == 0) {
                wid = 8;
                kolWo = kQuestions;
                path = folder + QStringLiteral("/test%1").arg(nn);
                QDir().mkpath(root + QLatin1Char('/') + path);
                QByteArray key;
                for (int i = 1; i <= kQuestions; ++i) {
                    Write(root + QStringLiteral("/%1/%2.htm").arg(path).arg(i), "<html><body><p>Вопрос</p></body></html>");
                    key += "B\r\n";
                }
                Write(root + QStringLiteral("/%1/otwet.txt").arg(path), key);
            } else if (place == 0) {
                wid = 6;
                path = folder + QStringLiteral("/zvuk%1.wav").arg(nn);
                Write(root + QLatin1Char('/') + path, sound);
            } else {
                path = folder + QStringLiteral("/urok%1.htm").arg(nn);
                Write(root + QLatin1Char('/') + path, nn % 2 ? legacyPage : utf8Page);
            }
            q.addBindValue(nn);
            q.addBindValue(nn);
            q.addBindValue(tema);
            q.addBindValue(disz);
            q.addBindValue(wid);
            q.addBindValue(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
            q.addBindValue(kolWo);
            if (!q.exec())
                qFatal("insert failed");
        }
        db.commit();
    }
};

Course& TheCourse()
{
    static Course c;
    return c;
}

void Report(benchmark::State& state, const QList<CheckProblem>& problems)
{
    state.counters["lessons"] = kLessons;
    state.counters["problems"] = double(problems.size());
    if (!problems.isEmpty())
        state.SkipWithError(qPrintable(CourseCheck::Line(problems.first())));
}

void BM_CheckCached(benchmark::State& state)
{
    Course& c = TheCourse();
    static QTemporaryDir cache; // one for every thread count: the media are probed once
    CourseCheck::Options options;
    options.cacheFile = cache.filePath(QStringLiteral("probes.tsv"));
    options.threads = int(state.range(0));
    CourseCheck::Run(c.store->Db(), c.root, options); // fills the cache the first time
    QList<CheckProblem> problems;
    for (auto _ : state)
        problems = CourseCheck::Run(c.store->Db(), c.root, options);
    Report(state, problems);
}
// 1, 2, half and all of the processors: the check must gain from every core it is given.
void ThreadCounts(benchmark::internal::Benchmark* b)
{
    const int n = std::max(1, QThread::idealThreadCount());
    QList<int> counts{1, 2, n / 2, n};
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    for (int t : counts)
        if (t >= 1)
            b->Arg(t);
}
BENCHMARK(BM_CheckCached)->Apply(ThreadCounts)->ArgName("threads")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void BM_CheckFirstRunTwoThreads(benchmark::State& state)
{
    Course& c = TheCourse();
    QList<CheckProblem> problems;
    for (auto _ : state) {
        QTemporaryDir cache;
        CourseCheck::Options options;
        options.cacheFile = cache.filePath(QStringLiteral("probes.tsv"));
        options.threads = 2;
        problems = CourseCheck::Run(c.store->Db(), c.root, options);
    }
    Report(state, problems);
}
BENCHMARK(BM_CheckFirstRunTwoThreads)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheCourse().store.reset();
    return 0;
}
