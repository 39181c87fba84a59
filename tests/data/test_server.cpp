// The store on a classroom server: the SERVER= parameter, connecting and reconnecting,
// the schema as the server holds it, and what the student role may do.
#include "core/Errors.h"
#include "data/DataSet.h"
#include "data/DateText.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/PgCluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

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

    // A server that cannot be reached or has no such database: libpq's reason, the address.
    void connectErrorsCarryTheReason_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no server") << QStringLiteral("host=/nonexistent/socket port=5433 dbname=x user=postgres")
                                   << QStringLiteral("No such file or directory");
        QTest::newRow("no database") << QString() << QStringLiteral("database \"uc_no_such_db\" does not exist");
    }

    void connectErrorsCarryTheReason()
    {
        QFETCH(QString, server);
        QFETCH(QString, reason);
        CourseFixture f;
        if (server.isEmpty())
            server = PgCluster::Shared()->conninfo(QStringLiteral("uc_no_such_db"));
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(f.root(), server).toUtf8());
        TQuery q;
        q.SQL->Add(QStringLiteral("select spec from spec.db"));
        const QString text = ErrorOf([&] { q.Open(); });
        QVERIFY2(text.startsWith(QLatin1String("Cannot connect to the course server (")) && text.contains(reason),
                 qPrintable(text));
        QVERIFY(!text.contains(QLatin1Char('\n')));
    }

    // ---- connection lost

    // The action that meets a lost connection fails with the engine's text; the next one
    // connects again, and the statements prepared on the old connection are prepared anew.
    void nextActionReconnects()
    {
        CourseFixture f;
        Seed(f);
        QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
        QSqlQuery kill(f.db());
        QVERIFY(kill.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                         "where datname = current_database() and pid <> pg_backend_pid()")));
        const QString lost = ErrorOf([&] { SignIn(f, QStringLiteral("secret")); });
        QVERIFY2(!lost.isEmpty(), "the lost connection went unnoticed");
        QCOMPARE(SignIn(f, QStringLiteral("secret")).toString(), QStringLiteral("Иванов Иван"));
        QCOMPARE(SignIn(f, QStringLiteral("другой")).toString(), QStringLiteral("Петрова Анна"));
        TQuery visit;
        visit.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
        visit.SQL->Add(QStringLiteral(" values (17,'%1'").arg(DateText(QDate(2026, 12, 22))));
        visit.SQL->Add(QStringLiteral(",305)"));
        visit.ExecSQL();
        QCOMPARE(f.count(QStringLiteral("jurnal")), 1);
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
        QCOMPARE(indexes.size(), 18);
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
        QTest::newRow("insert a journal row")
            << QStringLiteral("insert into jurnal (kod_student, data, nn_uroka) values (17, '2026-12-22', 1)") << true;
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
