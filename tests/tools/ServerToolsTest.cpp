// uchebnik-admin with --server: the schema and role on an empty database, the commands
// that work on server rows, and copy-store from a workstation store.
#include "core/Errors.h"
#include "data/DataSet.h"
#include "data/Engine.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "tests/support/PgCluster.h"
#include "tools/AdminTool.h"
#include "tools/StoreFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result Admin(const QStringList& args, const QByteArray& input = QByteArray())
{
    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    AdminIo io;
    io.in = &in;
    io.out = &out;
    io.err = &err;
    Result r;
    r.code = RunAdminTool(args, io);
    r.out = QString::fromUtf8(outBytes);
    r.err = QString::fromUtf8(errBytes);
    db::CloseAll();
    return r;
}

// Every row of a table in row-key order, values as text (dates as ISO text).
QStringList TableRows(const QSqlDatabase& db, const QString& table, const QStringList& columns)
{
    QSqlQuery q(db);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + (db::EngineOf(db) == db::Engine::Server ? c.toLower() : c) + QLatin1Char('"');
    const QString name = db::EngineOf(db) == db::Engine::Server ? table.toLower() : QLatin1Char('"') + table + QLatin1Char('"');
    if (!q.exec(QStringLiteral("select %1 from %2 order by 1").arg(quoted.join(QLatin1Char(',')), name)))
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.isNull() ? QStringLiteral("<null>")
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                        : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Signs in through an alias PATH=dir SERVER=server as the sign-in window does.
QVariant SignInThroughAlias(const QString& dir, const QString& server, const QString& password)
{
    QFile alias(dir + QStringLiteral("/aliases.ini"));
    if (!alias.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QVariant();
    alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(dir, server).toUtf8());
    alias.close();
    qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
    QVariant fio;
    {
        TQuery q;
        q.SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
        q.SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
        q.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        q.SetParam(QStringLiteral("pas"),
                   PasswordHasher::ForStore(db::Connection(QStringLiteral("ZUR_MELA"))).LookupValue(password));
        q.Open();
        fio = q.FieldValues(QStringLiteral("fio"));
    }
    db::CloseAll();
    qunsetenv("UCHEBNIK_ALIASES");
    return fio;
}

} // namespace

class ServerToolsTest : public QObject {
    Q_OBJECT
    PgCluster* pg_ = nullptr;

private slots:
    void initTestCase()
    {
        pg_ = PgCluster::Shared();
        if (!pg_) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                QFAIL(qPrintable(PgCluster::Unavailable()));
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL cluster: ") + PgCluster::Unavailable()));
        }
    }

    void cleanupTestCase()
    {
        if (pg_)
            pg_->stop();
    }

    // The schema and the role in an empty database; a second time is refused.
    void initServer()
    {
        const QString conninfo = pg_->conninfo(pg_->createDatabase());
        const Result r = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("uchebnik_student")));
        {
            const auto store = StoreHandle::Server(conninfo);
            QVERIFY(schema::IsComplete(store->Db()));
        }
        const Result again = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QLatin1String("already has course tables")), qPrintable(again.err));
    }

    // A database that does not fold Cyrillic case is refused before any table is made.
    void initRefusesDatabaseWithoutCyrillicCase()
    {
        const QString database = pg_->createDatabase(QStringLiteral("C"));
        const QString conninfo = pg_->conninfo(database);
        const Result r = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("does not fold Cyrillic case")) && r.err.contains(QLatin1String("C.UTF-8")),
                 qPrintable(r.err));
        const auto store = StoreHandle::Server(conninfo);
        QVERIFY(schema::PresentTables(store->Db()).isEmpty());
    }

    void passwordInServerRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("init") << QStringList{"init", "--server", "host=classroom password=Tajna-42 dbname=u"};
        QTest::newRow("students list") << QStringList{"students", "list", "--server", "postgresql://t:Tajna-42@classroom/u"};
        QTest::newRow("copy-store") << QStringList{"copy-store", "/nonexistent", "--server", "password=Tajna-42"};
    }

    void passwordInServerRefused()
    {
        QFETCH(QStringList, args);
        const Result r = Admin(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("~/.pgpass")) && r.err.contains(QLatin1String("PGPASSFILE"))
                     && r.err.contains(QLatin1String("service file")),
                 qPrintable(r.err));
        QVERIFY(!(r.err + r.out).contains(QLatin1String("Tajna")));
    }

    // A demo store copied to the server: every table equal, row keys and salt included, a
    // demo student signs in with the old password as a workstation login; a second copy is
    // refused and changes nothing.
    void copyStoreRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(Admin({QStringLiteral("demo"), dir.path()}).code == 0);
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        const Result r = Admin({QStringLiteral("copy-store"), dir.path(), QStringLiteral("--server"), conninfo});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            const StoreHandle file(StoreFileOf(dir.path()), false);
            const auto server = StoreHandle::Server(conninfo);
            for (const schema::Table& t : schema::Tables()) {
                QStringList columns{QString::fromLatin1(schema::RowKey)};
                for (const schema::Field& fd : t.fields)
                    columns << fd.name;
                QCOMPARE(TableRows(server->Db(), t.name, columns), TableRows(file.Db(), t.name, columns));
            }
            const QStringList meta{QStringLiteral("key"), QStringLiteral("value")};
            QCOMPARE(TableRows(server->Db(), QLatin1String(schema::MetaTable), meta),
                     TableRows(file.Db(), QLatin1String(schema::MetaTable), meta));
            // New rows continue after the copied keys.
            QSqlQuery q(server->Db());
            QVERIFY(q.exec(QStringLiteral("insert into jurnal (kod_student, data, nn_uroka) values (1, '2026-12-22', 1) "
                                          "returning rowid, (select max(rowid) from jurnal)")));
            QVERIFY(q.next());
            QVERIFY(q.value(0).toLongLong() > q.value(1).toLongLong() || q.value(1).isNull());
            QVERIFY(q.exec(QStringLiteral("delete from jurnal where nn_uroka = 1 and data = '2026-12-22'")));
        }
        QCOMPARE(SignInThroughAlias(dir.path(), pg_->conninfo(database, pg_->studentLogin()), QStringLiteral("ivanov"))
                     .toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        const Result again = Admin({QStringLiteral("copy-store"), dir.path(), QStringLiteral("--server"), conninfo});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QLatin1String("already has course tables")), qPrintable(again.err));
    }

    // Commands that write files keep DIR and send the rows to the server; the others take
    // --server in place of DIR.
    void commandsOnServerRows()
    {
        QTemporaryDir dir;
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        const Result demo = Admin({QStringLiteral("demo"), dir.path(), QStringLiteral("--server"), conninfo});
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        QVERIFY(!QFileInfo::exists(StoreFileOf(dir.path())));
        QVERIFY(!QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        const Result list = Admin({QStringLiteral("students"), QStringLiteral("list"), QStringLiteral("--server"), conninfo});
        QVERIFY2(list.code == 0, qPrintable(list.err));
        QVERIFY(list.out.contains(QStringLiteral("Иванов Иван Иванович")));
        QVERIFY(list.err.contains(QLatin1String("5 students")));

        const Result passwd = Admin({QStringLiteral("passwd"), QStringLiteral("--server"), conninfo, QStringLiteral("1")},
                                    QStringLiteral("новый пароль\n").toUtf8());
        QVERIFY2(passwd.code == 0, qPrintable(passwd.err));
        const QString student = pg_->conninfo(database, pg_->studentLogin());
        QCOMPARE(SignInThroughAlias(dir.path(), student, QStringLiteral("новый пароль")).toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        QVERIFY(VarIsNull(SignInThroughAlias(dir.path(), student, QStringLiteral("ivanov"))));

        const Result csv = Admin({QStringLiteral("export-journal"), QStringLiteral("--server"), conninfo});
        QVERIFY2(csv.code == 0, qPrintable(csv.err));
        QVERIFY(csv.out.contains(QLatin1String("student,discipline,topic,kind,date,grade")));

        // The report reads the same figures from the server as from a workstation store.
        QTemporaryDir local;
        QCOMPARE(Admin({QStringLiteral("demo"), local.path()}).code, 0);
        const QString onServer = dir.filePath(QStringLiteral("server.html")), onFile = local.filePath(QStringLiteral("file.html"));
        const Result report = Admin({QStringLiteral("report"), QStringLiteral("--server"), conninfo, QStringLiteral("--output"), onServer});
        QVERIFY2(report.code == 0, qPrintable(report.err));
        QCOMPARE(Admin({QStringLiteral("report"), local.path(), QStringLiteral("--output"), onFile}).code, 0);
        const auto body = [](const QString& file) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QString html = QString::fromUtf8(f.readAll());
            // From the first group on: the header names the store and the time it was made.
            return html.mid(html.indexOf(QLatin1String("<h2")));
        };
        const QString serverBody = body(onServer);
        QVERIFY(serverBody.contains(QStringLiteral("ПО-21")));
        QCOMPARE(serverBody, body(onFile));

        const Result missing = Admin({QStringLiteral("students"), QStringLiteral("list"), QStringLiteral("--server"),
                                      pg_->conninfo(pg_->createDatabase())});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(QLatin1String("init --server")), qPrintable(missing.err));
    }
};

QTEST_GUILESS_MAIN(ServerToolsTest)
#include "ServerToolsTest.moc"
