// One simulated workstation of bench/classroom: a lesson through the textbook's own data
// layer, with the statements the windows build, on the alias ZUR_MELA of $UCHEBNIK_ALIASES.
//   bench_station PASSWORD START_TEST_AT_EPOCH_MS
// Prints "time ACTION MS", "acked visit|grade N" and "error ACTION TEXT" lines.
#include "core/Errors.h"
#include "core/Translations.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Engine.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// Each failure that Timed catches adds one here. The process goes on to the remaining steps where
// it can, and a nonzero total turns the final exit status into 1.
int errors = 0;

// Runs one step and prints exactly one line for it: a time when the body returns, an error when it
// throws. The result tells the caller whether later steps that need this one may go ahead, so a
// body reports failure by throwing.
bool Timed(const char* action, const std::function<void()>& body)
{
    QElapsedTimer t;
    t.start();
    try {
        body();
    } catch (const Exception& e) {
        // Line breaks in the message become spaces, so that each result stays on one line of
        // output.
        std::printf("error %s %s\n", action, qPrintable(QString(e.Message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        ++errors;
        return false;
    } catch (const std::exception& e) {
        std::printf("error %s %s\n", action, e.what());
        ++errors;
        return false;
    }
    // Nanoseconds to milliseconds: 2 500 000 ns prints as 2.500.
    std::printf("time %s %.3f\n", action, t.nsecsElapsed() / 1e6);
    return true;
}

// Reads a field of the row the query stands on. A value that does not convert to a number comes
// back as 0, which main also uses for "no test found".
int Int(const TDataSet& q, const char* field)
{
    return q.FieldValues(QLatin1String(field)).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The messages a refused workstation prints are the textbook's own, in Russian.
    LoadTranslations(TranslationChoice::Russian);
    // Wrong usage exits with 2, apart from the 1 of a failed run.
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_station PASSWORD START_TEST_AT_EPOCH_MS\n");
        return 2;
    }
    const QString password = QString::fromLocal8Bit(argv[1]);
    // Text that is not a number gives 0, a moment long past, so the test then starts without
    // waiting.
    const qint64 testAt = QByteArray(argv[2]).toLongLong();

    TQuery signIn, disciplines, topics, lessons, visit, attempt, grade, journal;
    bool server = false;
    // Start-up opens the connection; the press hashes the typed text (client CPU, which
    // N processes on one machine share) and sends the sign-in: timed apart.
    QSqlDatabase db;
    // The three start-up steps are chained with &&: after a failure the following ones neither run
    // nor print a line.
    bool in = Timed("connect", [&] {
        db = db::Connection(QStringLiteral("ZUR_MELA"));
        // Decides further down whether the test goes through the server's functions or is written
        // as a plain journal row.
        server = db::EngineOf(db) == db::Engine::Server;
    });
    // Declared outside the two steps because the hashing step fills it and the sign-in step binds
    // it.
    QVariant lookup;
    in = in && Timed("password-hash", [&] { lookup = PasswordHasher::ForStore(db).LookupValue(password); });
    in = in && Timed("sign-in", [&] {
        signIn.SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
        signIn.SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
        signIn.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        signIn.SetParam(QStringLiteral("pas"), lookup);
        signIn.Open();
        // A password that matches nobody is not an error of the query itself, only a result
        // without a name. Throwing here makes Timed print an error and return false instead of a
        // time.
        if (signIn.FieldValues(QStringLiteral("fio")).isNull())
            throw EDatabaseError(QStringLiteral("sign-in refused"));
    });
    // Everything below needs the student and the speciality from the sign-in row.
    if (!in)
        return 1;
    const int student = Int(signIn, "kod_student");

    Timed("disciplines", [&] {
        disciplines.SQL->Add(QStringLiteral("select * from disciplina.db d,spec_disc.db s "));
        // signIn stays open, so its speciality code can still be read here.
        disciplines.SQL->Add(QStringLiteral("where (d.kod_disz=s.kod_disz)and(s.kod_spec=") + QString::number(Int(signIn, "kod_spec"))
                             + QStringLiteral(")"));
        disciplines.Open();
    });
    Timed("topics", [&] {
        topics.SQL->Add(QStringLiteral("select * from tema.db"));
        topics.SQL->Add(QStringLiteral("where kod_disz=") + QString::number(Int(disciplines, "Kod_disz")));
        topics.Open();
    });
    // The lessons list of the first topic that has a test (kind 8), as a student picks it.
    int testLesson = 0;
    // Up to five lessons that are not tests, gathered across the topics passed on the way to the
    // first test.
    QList<int> opened;
    // The search ends with the topic that supplied a test, but the list of that topic is still
    // read to its end, so lessons after the test can also be picked.
    for (topics.First(); !topics.Eof() && testLesson == 0; topics.Next()) {
        Timed("lessons", [&] {
            // The query object is reused for each topic; without clearing, the new text would be
            // added to the statement of the previous topic.
            lessons.SQL->Clear();
            lessons.SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
            lessons.SQL->Add(QStringLiteral("where (kod_tema=") + QString::number(Int(topics, "kod_tema")) + QStringLiteral(")"));
            lessons.SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
            lessons.Open();
        });
        for (lessons.First(); !lessons.Eof(); lessons.Next()) {
            // The first test found is kept: with tests 12 and 15 in one topic, testLesson goes
            // from 0 to 12 and stays there.
            if (Int(lessons, "wid") == 8)
                testLesson = testLesson ? testLesson : Int(lessons, "nn");
            else if (opened.size() < 5)
                opened << Int(lessons, "nn");
        }
    }
    // The visits need at least one lesson, which also keeps the modulo below from dividing by
    // zero, and the hand-in needs a test.
    if (opened.isEmpty() || testLesson == 0) {
        std::printf("error lessons no lesson or no test in the first discipline\n");
        return 1;
    }

    int visits = 0;
    for (int i = 0; i < 5; ++i) {
        // Only inserts that returned without an exception are counted as acknowledged.
        if (Timed("visit", [&] {
                visit.SQL->Clear();
                visit.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
                visit.SQL->Add(QStringLiteral(" values (") + QString::number(student) + QStringLiteral(",'")
                               + DateText(QDate::currentDate()) + QStringLiteral("'"));
                // Fewer than five lessons are visited in turn: with 7, 8 and 9 the five visits go
                // to 7, 8, 9, 7, 8.
                visit.SQL->Add(QStringLiteral(",") + QString::number(opened[i % opened.size()]) + QStringLiteral(")"));
                visit.ExecSQL();
            }))
            ++visits;
    }
    std::printf("acked visit %d\n", visits);

    // Every workstation starts its test in the same second.
    const qint64 wait = testAt - QDateTime::currentMSecsSinceEpoch();
    // msleep takes an unsigned number, so a start time already past must be skipped; a negative
    // wait would turn into a huge one.
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));

    int grades = 0;
    if (server) {
        // Carries the attempt from test-start to hand-in; it stays empty if the start fails before
        // reading it.
        QString key;
        Timed("test-start", [&] {
            attempt.SQL->Add(QStringLiteral("select attempt, array_to_string(questions, ',') as questions from %1(%2)")
                                 .arg(QLatin1String(schema::AttemptFunction))
                                 .arg(testLesson));
            attempt.Open();
            key = attempt.FieldValues(QStringLiteral("attempt")).toString();
            // The same query object sends the hand-in next, with other text and parameters.
            attempt.Close();
            if (key.isEmpty())
                throw EDatabaseError(QStringLiteral("no attempt key"));
        });
        // Without a key no hand-in is sent, and the run acknowledges 0 grades.
        if (!key.isEmpty() && Timed("hand-in", [&] {
                QStringList choices;
                // 25 answers that cycle through 1 to 5: 1, 2, 3, 4, 5, 1 and so on.
                for (int i = 0; i < 25; ++i)
                    choices << QString::number(1 + i % 5);
                attempt.SQL->Clear();
                attempt.SQL->Add(QStringLiteral("select %1(:attempt, cast(:choices as integer[])) as werno")
                                     .arg(QLatin1String(schema::HandInFunction)));
                attempt.SetParam(QStringLiteral("attempt"), key);
                // The choices travel as one text parameter in PostgreSQL's array form,
                // {1,2,3,...}, which the cast in the statement turns into integers.
                attempt.SetParam(QStringLiteral("choices"), QStringLiteral("{%1}").arg(choices.join(QLatin1Char(','))));
                attempt.Open();
                attempt.Close();
            }))
            ++grades;
    } else {
        // On a workstation store the test window grades and writes the row itself.
        if (Timed("hand-in", [&] {
                grade.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "));
                grade.SQL->Add(QStringLiteral(" values (") + QString::number(student) + QStringLiteral(",'")
                               + DateText(QDate::currentDate()) + QStringLiteral("'"));
                grade.SQL->Add(QStringLiteral(",4,") + QString::number(testLesson) + QStringLiteral(")"));
                grade.ExecSQL();
            }))
            ++grades;
    }
    std::printf("acked grade %d\n", grades);

    // Runs after the visits and the hand-in, so the journal being read already includes what this
    // run has written.
    Timed("journal", [&] {
        journal.SQL->Add(QStringLiteral("select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t "));
        journal.SQL->Add(QStringLiteral("where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)"));
        journal.SQL->Add(QStringLiteral("and(j.kod_student=") + QString::number(student) + QStringLiteral(")"));
        journal.SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
        journal.SQL->Add(QStringLiteral(" order by disziplina,tema,wid,data "));
        journal.Open();
    });
    std::printf("student %d\n", student);
    db::CloseAll();
    // Failed steps after the sign-in do not stop the run but still show in the exit status.
    return errors ? 1 : 0;
}
