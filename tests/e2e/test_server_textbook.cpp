// The textbook on a classroom server, through the real windows: a student signs in, opens
// a page lesson, hands in a test, and the journal window lists both rows, written and read
// with a workstation login's rights.
#include "tests/support/PgCluster.h"
#include "tests/support/TextbookHarness.h"

#include "data/DateText.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/tes1.h"
#include "admin/DemoCourse.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

} // namespace

class ServerTextbookTest : public QObject {
    Q_OBJECT
    PgCluster* pg_ = nullptr;

private slots:
    void initTestCase()
    {
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
        pg_ = PgCluster::Shared();
        if (!pg_) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                QFAIL(qPrintable(PgCluster::Unavailable()));
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL cluster: ") + PgCluster::Unavailable()));
        }
    }

    void cleanupTestCase()
    {
        ResetDateTextLocale();
        if (pg_)
            pg_->stop();
    }

    // Start-up on a server that cannot be used ends with the fatal box and libpq's reason;
    // a password in the alias is refused and never shown.
    void startUpFailures_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text");
        QTest::newRow("password in SERVER=") << QStringLiteral("host=/tmp dbname=x password=Tajna-42")
                                             << QStringLiteral("~/.pgpass");
        QTest::newRow("no such database") << QString() << QStringLiteral("does not exist");
        QTest::newRow("no schema") << QStringLiteral("empty") << QStringLiteral("relation \"spec\" does not exist");
    }

    void startUpFailures()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        if (server.isEmpty())
            server = pg_->conninfo(QStringLiteral("uc_nowhere"));
        else if (server == QLatin1String("empty"))
            server = pg_->conninfo(pg_->createDatabase());
        QTemporaryDir dir;
        QFile alias(dir.filePath(QStringLiteral("aliases.ini")));
        QVERIFY(alias.open(QIODevice::WriteOnly));
        alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(dir.path(), server).toUtf8());
        alias.close();
        qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
        db::CloseAll();
        {
            TextbookHarness h;
            QVERIFY(!h.created());
            const QStringList fatal = h.boxes().texts(RecordingMessageBoxes::Kind::Fatal);
            QCOMPARE(fatal.size(), 1);
            QVERIFY2(fatal[0].contains(text), qPrintable(fatal[0]));
            QVERIFY(!fatal[0].contains(QLatin1String("Tajna")));
        }
        db::CloseAll();
        qunsetenv("UCHEBNIK_ALIASES");
    }

    void pageTestAndJournal()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("course"));
        const QString database = pg_->createDatabase();
        CreateDemoCourse(root, pg_->conninfo(database));
        {
            // The demo's weeks of study out of the way: the journal holds only this run's rows.
            QSqlDatabase owner = db::OpenServer(pg_->conninfo(database), QStringLiteral("e2e-clear"), QStringLiteral("test"));
            QSqlQuery q(owner);
            QVERIFY(q.exec(QStringLiteral("delete from jurnal")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-clear"));
        QFile alias(dir.filePath(QStringLiteral("aliases.ini")));
        QVERIFY(alias.open(QIODevice::WriteOnly));
        alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n")
                        .arg(root, pg_->conninfo(database, pg_->studentLogin()))
                        .toUtf8());
        alias.close();
        qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
        db::CloseAll();
        {
            TextbookHarness h;
            QVERIFY(h.created());
            QVERIFY(h.signInAndOpen(QStringLiteral("ivanov")));
            QVERIFY(PickEntry(Form1->DBLookupComboBox1, EntryIndex(Form1->DBLookupComboBox1, QStringLiteral("Информатика"))));
            QVERIFY(PickEntry(Form1->DBLookupComboBox4, 0));
            QVERIFY(PickEntry(Form1->DBLookupComboBox3, EntryIndex(Form1->DBLookupComboBox3, QStringLiteral("Лекция"))));
            QVERIFY(PickEntry(Form1->DBLookupComboBox3, EntryIndex(Form1->DBLookupComboBox3, QStringLiteral("Тест"))));
            QVERIFY(tes->isVisible());
            h.boxes().answers.push_back(true); // "hand in?" yes
            QTest::mouseClick(tes->Button2, Qt::LeftButton);
            tes->close();
            QVERIFY2(h.errors().isEmpty(), qPrintable(h.errors().join(QLatin1Char('/'))));

            Form4->Show();
            QCOMPARE(Form4->Caption(), QStringLiteral("    Студент  -    Иванов Иван Иванович"));
            QList<QStringList> lines;
            for (int r = 0; r < Form4->DBGrid1->RowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < Form4->DBGrid1->Columns().size(); ++c)
                    cells << Form4->DBGrid1->CellText(r, c);
                lines << cells;
            }
            const QString today = DateText(QDate::currentDate());
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0].mid(2, 3), (QStringList{QStringLiteral("Лекция"), today, QString()}));
            QCOMPARE(lines[1].mid(2, 2), (QStringList{QStringLiteral("Тест"), today}));
            QVERIFY(!lines[1][4].isEmpty()); // the grade
            QVERIFY(h.errors().isEmpty());
        }
        db::CloseAll();
        qunsetenv("UCHEBNIK_ALIASES");
        // Both rows are on the server, with the hidden key in the order they were written.
        QSqlDatabase owner = db::OpenServer(pg_->conninfo(database), QStringLiteral("e2e-owner"), QStringLiteral("test"));
        QSqlQuery q(owner);
        QVERIFY(q.exec(QStringLiteral("select otmetka is null from jurnal order by rowid")));
        QVERIFY(q.next() && q.value(0).toBool());
        QVERIFY(q.next() && !q.value(0).toBool());
        QVERIFY(!q.next());
    }
};

UC_GUI_TEST_MAIN(ServerTextbookTest)
#include "test_server_textbook.moc"
