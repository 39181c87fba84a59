// The textbook on a classroom server, through the real windows: a student signs in, opens
// a page lesson, hands in a test, and the journal window lists both rows, written and read
// with a workstation login's rights.
#include "tests/support/AdminRun.h"
#include "tests/support/PgCluster.h"
#include "tests/support/SilentListener.h"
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

#include "frame/Controls.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QElapsedTimer>
#include <QThread>
#include <thread>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The demo course on a new database of the cluster, the journal emptied, and an alias file
// in `dir` that signs in with a workstation login. Returns the database.
QString ServerCourse(PgCluster* pg, const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("course"));
    const QString database = pg->createDatabase();
    CreateDemoCourse(root, pg->conninfo(database));
    pg->exec(database, QStringLiteral("delete from jurnal"));
    // The test cluster commits without waiting for the log: a crash of a backend would
    // bring the deleted rows back unless they are on disk first.
    pg->exec(database, QStringLiteral("checkpoint"));
    QFile alias(dir.filePath(QStringLiteral("aliases.ini")));
    if (alias.open(QIODevice::WriteOnly))
        alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n")
                        .arg(root, pg->conninfo(database, pg->studentLogin()))
                        .toUtf8());
    alias.close();
    qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
    db::CloseAll();
    return database;
}

// Signs in as the demo's first student and opens the test of the first topic.
bool OpenTheTest(TextbookHarness& h)
{
    return h.signInAndOpen(QStringLiteral("ivanov"))
        && PickEntry(Form1->DBLookupComboBox1, EntryIndex(Form1->DBLookupComboBox1, QStringLiteral("Информатика")))
        && PickEntry(Form1->DBLookupComboBox4, 0)
        && PickEntry(Form1->DBLookupComboBox3, EntryIndex(Form1->DBLookupComboBox3, QStringLiteral("Тест")))
        && tes->isVisible();
}

const QString kNotGraded = QStringLiteral("Оценка не получена: нет связи с базой курса. Нажмите «Сдать анкету» ещё раз, "
                                          "когда связь восстановится. Не закрывайте окно теста.");


// Counts the paint requests a window is served, with the moment and whether the wait
// cursor showed.
class PaintCounter : public QObject {
public:
    QElapsedTimer clock;
    QList<qint64> served;
    bool waitCursor = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest) {
            served << clock.elapsed();
            waitCursor = waitCursor
                      || (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        }
        return false;
    }
};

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
        // The schema is checked as a whole at start-up: what to run, and what is missing.
        QTest::newRow("no schema") << QStringLiteral("empty") << QStringLiteral("uchebnik-admin init --server CONNINFO");
        QTest::newRow("older schema") << QStringLiteral("drop function uchebnik_bind(text)")
                                      << QStringLiteral("uchebnik-admin upgrade --server CONNINFO\nMissing: uchebnik_bind(text)");
        QTest::newRow("partial schema") << QStringLiteral("alter table urok drop column kol_wo; drop table fio_uch")
                                        << QStringLiteral("Missing: urok.kol_wo, fio_uch");
        QTest::newRow("server that never answers") << QStringLiteral("silent") << QStringLiteral("is not answering");
    }

    void startUpFailures()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        SilentListener silent;
        if (server.isEmpty())
            server = pg_->conninfo(QStringLiteral("uc_nowhere"));
        else if (server == QLatin1String("empty"))
            server = pg_->conninfo(pg_->createDatabase());
        else if (server == QLatin1String("silent"))
            server = silent.conninfo();
        else if (server.startsWith(QLatin1String("alter")) || server.startsWith(QLatin1String("drop"))) {
            // A course made by the tool, then changed as an older version or a hand would leave it.
            const QString change = server, database = pg_->createDatabase();
            server = pg_->conninfo(database);
            QCOMPARE(RunAdmin({QStringLiteral("init"), QStringLiteral("--server"), server}).code, 0);
            QString why;
            QVERIFY2(pg_->exec(database, change, &why), qPrintable(why));
        }
        QElapsedTimer clock;
        clock.start();
        QTemporaryDir dir;
        QFile alias(dir.filePath(QStringLiteral("aliases.ini")));
        QVERIFY(alias.open(QIODevice::WriteOnly));
        alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(dir.path(), server).toUtf8());
        alias.close();
        qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
        db::CloseAll();
        {
            TextbookHarness h;
            QVERIFY(!h.created()); // the program ends with exit code 1
            QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
            const QStringList fatal = h.boxes().texts(RecordingMessageBoxes::Kind::Fatal);
            QCOMPARE(fatal.size(), 1);
            QVERIFY2(fatal[0].contains(text), qPrintable(fatal[0]));
            QVERIFY(!fatal[0].contains(QLatin1String("Tajna")));
        }
        db::CloseAll();
        // The command the box names mends what it found missing.
        if (text.contains(QLatin1String("upgrade --server"))) {
            QCOMPARE(RunAdmin({QStringLiteral("upgrade"), QStringLiteral("--server"), server}).code, 0);
            TextbookHarness h;
            QVERIFY(h.created());
            QVERIFY(h.boxes().texts(RecordingMessageBoxes::Kind::Fatal).isEmpty());
        }
        db::CloseAll();
        qunsetenv("UCHEBNIK_ALIASES");
    }

    // The administration tool gives up on a server that never answers too.
    void adminToolGivesUpOnASilentServer()
    {
        SilentListener silent;
        QElapsedTimer clock;
        clock.start();
        const AdminResult r = RunAdmin({QStringLiteral("course"), QStringLiteral("show"), QStringLiteral("--server"),
                                        silent.conninfo()});
        QCOMPARE(r.code, 1);
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }

    // A hand-in after a restart or the crash of another backend is written as if nothing had
    // happened. With the server down at hand-in the grade is kept: the strips stay hidden,
    // closing the window tries the same row again and keeps the window open while it fails;
    // once the server is back, closing writes it and hides the window. One grade row in the end.
    void handInSurvivesFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("restart") << QStringLiteral("restart");
        QTest::newRow("crash of another backend") << QStringLiteral("crash");
        QTest::newRow("server down") << QStringLiteral("down");
    }

    void handInSurvivesFaults()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString database = ServerCourse(pg_, dir);
        {
            TextbookHarness h;
            QVERIFY(h.created());
            QVERIFY(OpenTheTest(h));
            if (fault == QLatin1String("restart")) {
                QVERIFY(pg_->restart());
            } else if (fault == QLatin1String("crash")) {
                // Written out, the sign-in's token survives the crash recovery of the test
                // cluster, which commits without waiting for the log.
                QVERIFY(pg_->exec(database, QStringLiteral("checkpoint")));
                QVERIFY(pg_->signalBackend(pg_->value(database, QStringLiteral("select pg_backend_pid()")).toInt(),
                                           QStringLiteral("KILL")));
                QVERIFY(pg_->waitReady());
            } else {
                QVERIFY(pg_->stopServer());
            }
            h.boxes().answers.push_back(true); // "hand in?" yes
            QTest::mouseClick(tes->Button2, Qt::LeftButton);
            if (fault == QLatin1String("down")) {
                // The server grades: no grade until it is back, the test stays handed in
                // with its choices, and both the button and closing send it again.
                QCOMPARE(h.errors(), QStringList{kNotGraded});
                QVERIFY(!tes->Panel2->isHidden() && tes->GradeUnsaved);
                tes->close();
                QVERIFY(tes->isVisible());
                QCOMPARE(h.errors(), (QStringList{kNotGraded, kNotGraded}));
                QVERIFY(pg_->startServer());
                QTest::mouseClick(tes->Button2, Qt::LeftButton); // not asked again
                QCOMPARE(h.errors().size(), 2);
            }
            QVERIFY(tes->Panel1->isHidden() && tes->Panel2->isHidden());
            const QString grade = tes->Label5->text();
            QVERIFY(grade.startsWith(QStringLiteral("Oценка ")));
            tes->close();
            QVERIFY(!tes->isVisible());
            QCOMPARE(tes->Label5->text(), grade);
            QVERIFY2(h.errors().size() == (fault == QLatin1String("down") ? 2 : 0), qPrintable(h.errors().join('/')));
        }
        db::CloseAll();
        qunsetenv("UCHEBNIK_ALIASES");
        QCOMPARE(pg_->value(database, QStringLiteral("select count(*) from jurnal where otmetka is not null")).toInt(), 1);
    }

    // A backend stopped during an action: the windows go on repainting (a paint request
    // posted a second into the wait is served at once), the wait cursor shows, and the
    // action ends with the "not answering" box within the deadline; the next action works.
    void stoppedBackendKeepsTheWindowsPainted()
    {
        QTemporaryDir dir;
        const QString database = ServerCourse(pg_, dir);
        {
            TextbookHarness h;
            QVERIFY(h.created());
            QVERIFY(h.signInAndOpen(QStringLiteral("ivanov")));
            const int pid = pg_->value(database, QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                                                               "and pid <> pg_backend_pid() and backend_type = 'client backend' "
                                                               "and usename <> 'postgres'"))
                                .toInt();
            QVERIFY(pg_->signalBackend(pid, QStringLiteral("STOP")));
            PaintCounter paints;
            Form1->installEventFilter(&paints);
            paints.clock.start();
            std::thread poster([&] {
                QThread::msleep(1000);
                QCoreApplication::postEvent(Form1, new QEvent(QEvent::UpdateRequest));
            });
            // The action: the discipline's topics are read from the server.
            PickEntry(Form1->DBLookupComboBox1, EntryIndex(Form1->DBLookupComboBox1, QStringLiteral("Информатика")));
            const qint64 took = paints.clock.elapsed();
            poster.join();
            QVERIFY(pg_->signalBackend(pid, QStringLiteral("CONT")));
            Form1->removeEventFilter(&paints);
            QVERIFY2(took < 15000, qPrintable(QString::number(took)));
            QCOMPARE(h.errors().size(), 1);
            QVERIFY2(h.errors()[0].contains(QLatin1String("is not answering")), qPrintable(h.errors()[0]));
            const auto late = std::find_if(paints.served.begin(), paints.served.end(), [](qint64 t) { return t >= 1000; });
            QVERIFY2(late != paints.served.end() && *late < 2000 && *late < took, "the paint request waited for the action");
            QVERIFY(paints.waitCursor);
            QVERIFY(PickEntry(Form1->DBLookupComboBox1, EntryIndex(Form1->DBLookupComboBox1, QStringLiteral("Информатика"))));
            QCOMPARE(h.errors().size(), 1);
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
