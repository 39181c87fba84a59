// The store on a classroom server: the SERVER= parameter, connecting and reconnecting,
// the schema as the server holds it, and what the student role may do.
#include "core/Errors.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "data/Variant.h"
#include "tests/support/CommitDropProxy.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/PgCluster.h"
#include "tests/support/SilentListener.h"
#include "data/ServerCall.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QtTest>
#include <signal.h>

namespace {

template <class F>
QString ErrorOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

const QString kSignIn = QStringLiteral(
    "select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas\n"
    "from fio_student.db f, spec.db s, gruppa.db g\n"
    "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)");

void Seed(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("secret"));
    f.addStudent(18, QStringLiteral("Петрова Анна"), 10, QStringLiteral("другой"));
}

// The sign-in of the sign-in window through the alias; the student's name or null.
QVariant SignIn(CourseFixture& f, const QString& password)
{
    TQuery q;
    q.SQL->Add(kSignIn);
    q.SetParam(QStringLiteral("pas"), PasswordHasher::ForStore(f.db()).LookupValue(password));
    q.Open();
    return q.FieldValues(QStringLiteral("fio"));
}

// A visit row of lesson `nn` as the course window builds it.
void Visit(TQuery& q, int nn)
{
    q.SQL->Clear();
    q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
    q.SQL->Add(QStringLiteral(" values (17,'%1'").arg(DateText(QDate(2026, 12, 22))));
    q.SQL->Add(QStringLiteral(",%1)").arg(nn));
}

// The course signed in as its first student, with the visit row of lesson 305 written.
bool SignedInWithAVisit(CourseFixture& f, TQuery& visit)
{
    Seed(f);
    if (SignIn(f, QStringLiteral("secret")).toString() != QStringLiteral("Иванов Иван"))
        return false;
    Visit(visit, 305);
    visit.ExecSQL();
    return true;
}

// The server process that serves the alias's connection.
int AliasBackendPid()
{
    QSqlQuery q(db::Connection(QStringLiteral("ZUR_MELA")));
    return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

// Runs one statement as the alias's login (a workstation's rights); the engine's text on refusal.
QString AsStudent(const QString& sql)
{
    QSqlQuery q(db::Connection(QStringLiteral("ZUR_MELA")));
    return q.exec(sql) ? QString() : db::EngineText(q.lastError());
}

} // namespace

class ServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SetTestBackend(Backend::Server);
        if (!PgCluster::Shared()) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                QFAIL(qPrintable(PgCluster::Unavailable()));
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL cluster: ") + PgCluster::Unavailable()));
        }
    }

    void cleanupTestCase()
    {
        if (PgCluster* pg = PgCluster::Shared())
            pg->stop();
    }

    // ---- SERVER=

    // Secrets stay in libpq's files: an alias naming a password is refused, and the
    // password appears in no message.
    void passwordInServerRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("keyword") << QStringLiteral("host=classroom dbname=uchebnik password=Tajna-42");
        QTest::newRow("quoted keyword") << QStringLiteral("host=classroom password='Tajna-42 x' dbname=uchebnik");
        QTest::newRow("uri") << QStringLiteral("postgresql://teacher:Tajna-42@classroom/uchebnik");
        QTest::newRow("uri parameter") << QStringLiteral("postgresql://classroom/uchebnik?password=Tajna-42");
    }

    void passwordInServerRefused()
    {
        QFETCH(QString, server);
        CourseFixture f;
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(f.root(), server).toUtf8());
        const QString text = ErrorOf([] { db::Connection(QStringLiteral("ZUR_MELA")); });
        QVERIFY2(text.contains(QLatin1String("~/.pgpass")) && text.contains(QLatin1String("PGPASSFILE"))
                     && text.contains(QLatin1String("service file")) && text.contains(f.aliasFile()),
                 qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Tajna")), qPrintable(text));
    }

    // A string libpq cannot read is refused without quoting it (it may hold a secret).
    void malformedServerRefused()
    {
        CourseFixture f;
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=host=x Tajna-42\n").arg(f.root()).toUtf8());
        const QString text = ErrorOf([] { db::Connection(QStringLiteral("ZUR_MELA")); });
        QVERIFY2(text.contains(QLatin1String("not a valid libpq connection string")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Tajna")), qPrintable(text));
    }

    // A server that cannot be reached or has no such database: what to do, the address,
    // and libpq's own words on a second line.
    void connectErrorsCarryTheReason_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no server") << QStringLiteral("host=/nonexistent/socket port=5433 dbname=x user=postgres")
                                   << QStringLiteral("Cannot connect to the course server (")
                                   << QStringLiteral("No such file or directory");
        QTest::newRow("no database") << QString() << QStringLiteral("The course server (")
                                     << QStringLiteral("database \"uc_no_such_db\" does not exist");
    }

    void connectErrorsCarryTheReason()
    {
        QFETCH(QString, server);
        QFETCH(QString, first);
        QFETCH(QString, reason);
        CourseFixture f;
        if (server.isEmpty())
            server = PgCluster::Shared()->conninfo(QStringLiteral("uc_no_such_db"));
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(f.root(), server).toUtf8());
        TQuery q;
        q.SQL->Add(QStringLiteral("select spec from spec.db"));
        const QStringList lines = ErrorOf([&] { q.Open(); }).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(first), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(reason), qPrintable(lines[1]));
    }

    // A server that accepts the connection and never answers: connecting gives up after the
    // connect timeout with the "not answering" text.
    void silentServerEndsTheConnect()
    {
        SilentListener silent;
        CourseFixture f;
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(f.root(), silent.conninfo()).toUtf8());
        QElapsedTimer clock;
        clock.start();
        const QString text = ErrorOf([] { db::Connection(QStringLiteral("ZUR_MELA")); });
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(text.contains(QLatin1String("is not answering")), qPrintable(text));
    }

    // ---- faults between two actions

    // A session that the server ended between two actions (an administrator, a restart, the
    // crash of another backend, which ends every session) is noticed before the next
    // action's statement and opened again: that action works, select or insert, and no row
    // is lost or written twice. Before, the first action after the fault failed with the
    // server's text and only the next one reconnected; that lost a visit or a grade row.
    void faultBetweenActionsIsInvisible_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("insertFirst");
        for (const char* fault : {"session ended", "restart", "crash of another backend"}) {
            QTest::addRow("%s, insert next", fault) << QString::fromLatin1(fault) << true;
            QTest::addRow("%s, select next", fault) << QString::fromLatin1(fault) << false;
        }
    }

    void faultBetweenActionsIsInvisible()
    {
        QFETCH(QString, fault);
        QFETCH(bool, insertFirst);
        PgCluster* pg = PgCluster::Shared();
        CourseFixture f;
        TQuery visit;
        QVERIFY(SignedInWithAVisit(f, visit));
        if (fault == QLatin1String("session ended")) {
            const QString others = QStringLiteral("pg_stat_activity where datname = current_database() and "
                                                  "pid <> pg_backend_pid() and backend_type = 'client backend' and "
                                                  "usename <> 'postgres'"); // the workstation's sessions
            QVERIFY(pg->exec(f.database(), QStringLiteral("select pg_terminate_backend(pid) from ") + others));
            // The sessions end a moment after they were told to.
            QTRY_COMPARE(pg->value(f.database(), QStringLiteral("select count(*) from ") + others).toInt(), 0);
        } else if (fault == QLatin1String("restart")) {
            QVERIFY(pg->restart());
        } else {
            // The test cluster commits without waiting for the log (synchronous_commit=off):
            // a crash would take the last rows with it. Written out, they survive it.
            QVERIFY(pg->exec(f.database(), QStringLiteral("checkpoint")));
            const int other = f.value(QStringLiteral("select pg_backend_pid()")).toInt();
            QVERIFY(pg->signalBackend(other, QStringLiteral("KILL")));
            QTRY_VERIFY(::kill(other, 0) != 0);
            QVERIFY(pg->waitReady());
        }
        // The sign-in again as the select: a visit names the student the session is bound to.
        if (insertFirst) {
            Visit(visit, 306);
            visit.ExecSQL();
            QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
        } else {
            QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
            Visit(visit, 306);
            visit.ExecSQL();
        }
        QCOMPARE(f.rows(QStringLiteral("select nn_uroka from jurnal order by nn_uroka")),
                 (QList<QVariantList>{{305}, {306}}));
    }

    // A server that is down at the moment of an action fails that action with a clear
    // message and writes nothing; once it is back, the next action connects again.
    void stoppedServerFailsOnlyThatAction()
    {
        PgCluster* pg = PgCluster::Shared();
        CourseFixture f;
        TQuery visit;
        QVERIFY(SignedInWithAVisit(f, visit));
        QVERIFY(pg->stopServer());
        Visit(visit, 306);
        const QStringList lines = ErrorOf([&] { visit.ExecSQL(); }).split(QLatin1Char('\n'));
        QVERIFY(pg->startServer());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QLatin1String("Cannot connect to the course server (")), qPrintable(lines[0]));
        Visit(visit, 307);
        visit.ExecSQL();
        QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
        QCOMPARE(f.rows(QStringLiteral("select nn_uroka from jurnal order by nn_uroka")),
                 (QList<QVariantList>{{305}, {307}}));
    }

    // A backend stopped during an action is covered by no server timeout: the client's own
    // deadline ends the action with the "not answering" text, drops the connection, and
    // the same insert sent again later is written once.
    void stoppedBackendEndsTheAction()
    {
        PgCluster* pg = PgCluster::Shared();
        CourseFixture f;
        TQuery visit;
        QVERIFY(SignedInWithAVisit(f, visit));
        const int pid = AliasBackendPid();
        QVERIFY(pg->signalBackend(pid, QStringLiteral("STOP")));
        QElapsedTimer clock;
        clock.start();
        const QString text = ErrorOf([&] {
            Visit(visit, 306);
            visit.ExecSQL();
        });
        const qint64 took = clock.elapsed();
        QVERIFY(pg->signalBackend(pid, QStringLiteral("CONT")));
        QVERIFY2(text.contains(QLatin1String("is not answering")), qPrintable(text));
        QVERIFY2(took >= db::StatementDeadlineMs - 500 && took < 15000, qPrintable(QString::number(took)));
        visit.ExecSQL();
        QCOMPARE(f.rows(QStringLiteral("select nn_uroka from jurnal order by nn_uroka")),
                 (QList<QVariantList>{{305}, {306}}));
        QVERIFY(AliasBackendPid() != pid);
    }

    // A COMMIT whose reply is lost when the connection breaks: the row is on the server and
    // the textbook cannot know it. The insert asks the server what became of its
    // transaction on a new connection: the row is there once, for a visit (which also
    // carries a key of its own) and for a question to the teacher (which carries none).
    void lostCommitReplyWritesOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("count");
        QTest::newRow("visit") << QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) values (17,'%1',306)")
                               << QStringLiteral("select count(*) from jurnal where nn_uroka = 306");
        QTest::newRow("question") << QStringLiteral("insert into Woprosi.db (Komu, Ot_kogo, Data, Wopros) "
                                                    "values ('Учителю', 'Иванов Иван', '%1', 'Как сдать тест?')")
                                  << QStringLiteral("select count(*) from woprosi");
    }

    void lostCommitReplyWritesOnce()
    {
        QFETCH(QString, sql);
        QFETCH(QString, count);
        PgCluster* pg = PgCluster::Shared();
        CommitDropProxy proxy(pg->socketDir(), pg->port());
        QVERIFY(proxy.listening());
        CourseFixture f;
        QFile alias(f.aliasFile());
        QVERIFY(alias.open(QIODevice::ReadOnly));
        const QByteArray text = alias.readAll();
        alias.close();
        const QByteArray host = "host=" + QFile::encodeName(pg->socketDir()) + ' ';
        QVERIFY(text.contains(host));
        f.writeAliasText(QByteArray(text).replace(host, "host=" + QFile::encodeName(proxy.socketDir()) + ' '));
        db::CloseAll();
        TQuery q;
        QVERIFY(SignedInWithAVisit(f, q)); // through the proxy
        const int before = AliasBackendPid();
        q.SQL->Clear();
        q.SQL->Add(sql.arg(DateText(QDate(2026, 12, 22))));
        proxy.arm();
        q.ExecSQL();
        QCOMPARE(proxy.dropped(), 1);
        QVERIFY(AliasBackendPid() != before); // the action went on on a new connection
        QCOMPARE(f.value(count).toInt(), 1);
    }

    // The administration tool's statements are bounded by the server's silence, not by
    // time: one longer than the textbook's deadline ends normally while the server answers
    // for it; with the whole server stalled a statement ends with the "not answering" text.
    void toolStatementsEndWhenTheServerFallsSilent()
    {
        PgCluster* pg = PgCluster::Shared();
        CourseFixture f;
        const QString name = QStringLiteral("tool under watch");
        {
            QSqlDatabase tool = db::OpenServer(f.serverConnInfo(), name, QStringLiteral("test"));
            QSqlQuery q(tool);
            const double longer = (db::StatementDeadlineMs + 1000) / 1000.0;
            QVERIFY2(q.exec(QStringLiteral("select pg_sleep(%1)").arg(longer)), qPrintable(db::EngineText(q.lastError())));
            QVERIFY(!db::DroppedSilent(name));
            // Stalled whole: the postmaster (the lock file beside its socket names it) and
            // every session of the database, the watch's own included.
            QFile lock(QStringLiteral("%1/.s.PGSQL.%2.lock").arg(pg->socketDir()).arg(pg->port()));
            QVERIFY(lock.open(QIODevice::ReadOnly));
            QList<int> pids{lock.readLine().trimmed().toInt()};
            for (const QVariantList& r : f.rows(QStringLiteral("select pid from pg_stat_activity where datname = "
                                                               "current_database() and pid <> pg_backend_pid()")))
                pids << r[0].toInt();
            pids << f.value(QStringLiteral("select pg_backend_pid()")).toInt();
            QVERIFY(pids.size() >= 3);
            for (int pid : pids)
                QVERIFY(pg->signalBackend(pid, QStringLiteral("STOP")));
            QElapsedTimer clock;
            clock.start();
            const QString text = ErrorOf([&] { db::Exec(tool, QStringLiteral("select count(*) from spec")); });
            const qint64 took = clock.elapsed();
            for (int pid : pids)
                QVERIFY(pg->signalBackend(pid, QStringLiteral("CONT")));
            QVERIFY2(text.contains(QLatin1String("is not answering")), qPrintable(text));
            QVERIFY2(took < db::WatchIntervalMs + db::WatchAnswerMs + 2000, qPrintable(QString::number(took)));
        }
        db::StopWatch(name);
        QSqlDatabase::removeDatabase(name);
    }

    // ---- schema

    // Unquoted names (psql reads them as the course does), dates as date, the indexes of
    // the embedded store, and the hidden row key.
    void schemaAsTheServerHoldsIt()
    {
        CourseFixture f;
        for (const schema::Table& t : schema::Tables()) {
            const QList<QVariantList> cols = f.rows(QStringLiteral("select column_name, data_type from information_schema.columns "
                                                                   "where table_schema = current_schema() and table_name = '%1' "
                                                                   "order by ordinal_position")
                                                        .arg(t.name.toLower()));
            QStringList got, want{QStringLiteral("rowid bigint")};
            for (const QVariantList& c : cols)
                got << c[0].toString() + QLatin1Char(' ') + c[1].toString();
            for (const schema::Field& fd : t.fields)
                want << fd.name.toLower() + QLatin1Char(' ')
                            + (fd.type == schema::FieldType::Integer ? "integer"
                               : fd.type == schema::FieldType::Date  ? "date"
                                                                     : "text");
            QCOMPARE(got, want);
        }
        QStringList indexes;
        for (const QVariantList& r : f.rows(QStringLiteral("select indexname from pg_indexes where schemaname = current_schema() "
                                                           "and indexname like 'ix_%' order by 1")))
            indexes << r[0].toString();
        QCOMPARE(indexes.size(), 19);
        QVERIFY(indexes.contains(QStringLiteral("ix_otwety_kod_zapisi")));
        QVERIFY(indexes.contains(QStringLiteral("ix_jurnal_report")));
        QVERIFY(indexes.contains(QStringLiteral("ix_fio_student_pas")));
        QVERIFY(indexes.contains(QStringLiteral("ix_jurnal_kod_student")));
        // Hand-written SQL as a school writes it in psql.
        Seed(f);
        QCOMPARE(f.value(QStringLiteral("select fio from fio_student where kod_student = 17")).toString(),
                 QStringLiteral("Иванов Иван"));
        QCOMPARE(f.value(QStringLiteral("select count(*) from Woprosi")).toInt(), 0);
    }

    // ---- the student role

    void studentRights_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("read a course table") << QStringLiteral("select * from urok") << true;
        QTest::newRow("read names") << QStringLiteral("select kod_student, fio, kod_gruppa from fio_student") << true;
        QTest::newRow("read the salt") << QStringLiteral("select * from store_meta") << true;
        QTest::newRow("read hashes") << QStringLiteral("select pas from fio_student") << false;
        QTest::newRow("read every column") << QStringLiteral("select * from fio_student") << false;
        // Journal rows come only through the visit and grading functions.
        QTest::newRow("insert a journal row")
            << QStringLiteral("insert into jurnal (kod_student, data, nn_uroka) values (17, '2026-12-22', 1)") << false;
        QTest::newRow("change a journal row") << QStringLiteral("update jurnal set otmetka = 5") << false;
        QTest::newRow("delete journal rows") << QStringLiteral("delete from jurnal") << false;
        QTest::newRow("ask on the board") << QStringLiteral("insert into woprosi (komu, wopros) values ('a', 'b')") << true;
        QTest::newRow("answer on the board") << QStringLiteral("update woprosi set otwet = 'c'") << true;
        QTest::newRow("delete from the board") << QStringLiteral("delete from woprosi") << false;
        QTest::newRow("change a course table") << QStringLiteral("update urok set wid = 8") << false;
        QTest::newRow("add a student") << QStringLiteral("insert into fio_student (kod_student) values (99)") << false;
        QTest::newRow("change the salt") << QStringLiteral("delete from store_meta") << false;
        QTest::newRow("change a password") << QStringLiteral("update fio_student set pas = 'x'") << false;
    }

    void studentRights()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        CourseFixture f;
        Seed(f);
        const QString refusal = AsStudent(sql);
        if (allowed)
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        else
            QVERIFY2(refusal.startsWith(QLatin1String("permission denied")), qPrintable(refusal));
    }

    // The sign-in function answers a hash with that student's row and nothing else; an
    // empty password (a null hash) matches nobody, a student without password included.
    void signInThroughTheFunction()
    {
        CourseFixture f;
        Seed(f);
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa) values (19, 'Без пароля', 10)"));
        QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
        QVERIFY(VarIsNull(SignIn(f, QStringLiteral("Secret"))));
        QVERIFY(VarIsNull(SignIn(f, QString())));
        QCOMPARE(AsStudent(QStringLiteral("select * from uchebnik_sign_in('%1')").arg(f.hashOf(QStringLiteral("другой")))),
                 QString());
        QSqlQuery q(db::Connection(QStringLiteral("ZUR_MELA")));
        QVERIFY(q.exec(QStringLiteral("select kod_student from uchebnik_sign_in('%1')").arg(f.hashOf(QStringLiteral("другой")))));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 18);
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "test_server.moc"
