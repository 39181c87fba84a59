// The journal under load: several workstations writing at the same moment lose nothing
// and see no error, on either store.
#include "tests/support/CourseFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>
#include <vector>

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void eightWorkstationsAtOnce()
    {
        constexpr int kWriters = 8;
        constexpr int kRows = 1000;
        CourseFixture f;
        // On the server each workstation signs in, and writes visits for its student only.
        if (f.server())
            f.addGroup(10, QStringLiteral("П-11"), 1);
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 1; w <= kWriters; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral(UC_JOURNAL_WRITER));
            QStringList args{QString::number(w), QString::number(kRows)};
            if (f.server()) {
                f.addStudent(w, QStringLiteral("Студент %1").arg(w), 10, QStringLiteral("parol-%1").arg(w));
                args << QStringLiteral("parol-%1").arg(w);
            }
            p->setArguments(args);
            writers.push_back(std::move(p));
        }
        for (auto& p : writers)
            p->start();
        for (auto& p : writers) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            QCOMPARE(p->readAllStandardOutput().trimmed(), QByteArray("0"));
        }
        QCOMPARE(f.count(QStringLiteral("jurnal")), kWriters * kRows);
        const QList<QVariantList> perWriter = f.rows(QStringLiteral(
            "select kod_student, count(*), count(distinct nn_uroka), count(otmetka) from jurnal group by kod_student order by 1"));
        QCOMPARE(perWriter.size(), kWriters);
        for (int w = 0; w < kWriters; ++w) {
            QCOMPARE(perWriter[w][0].toInt(), w + 1);
            QCOMPARE(perWriter[w][1].toInt(), kRows);
            QCOMPARE(perWriter[w][2].toInt(), kRows);
            QCOMPARE(perWriter[w][3].toInt(), f.server() ? 0 : kRows / 2);
        }
    }

    // The PostgreSQL client library is opened only for a store on a server: with it
    // unreadable (an empty file mounted over it, in a mount namespace of the writer's own),
    // a workstation store writes as before, and a server store says which package to install.
    void withoutTheClientLibrary()
    {
        CourseFixture f;
        QStringList args{QStringLiteral("1"), QStringLiteral("2")};
        if (f.server()) {
            f.addGroup(10, QStringLiteral("П-11"), 1);
            f.addStudent(1, QStringLiteral("Студент 1"), 10, QStringLiteral("parol-1"));
            args << QStringLiteral("parol-1");
        }
        QProcess where;
        where.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ldconfig -p | awk '/libpq\\.so\\.5 /{print $NF; exit}'")});
        QVERIFY(where.waitForFinished());
        const QString library = QString::fromLocal8Bit(where.readAllStandardOutput()).trimmed();
        QVERIFY2(QFileInfo(library).isFile(), qPrintable(library));
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.so"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        QProcess p;
        // A mount namespace needs root, or a user namespace of its own for anyone else.
        QStringList command{::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"), QStringLiteral("sh"),
                            QStringLiteral("-c"), QStringLiteral("mount --bind \"$0\" \"$1\" && shift && exec \"$@\""),
                            empty, library, QStringLiteral(UC_JOURNAL_WRITER)};
        p.start(QStringLiteral("unshare"), command + args);
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        if (f.server()) {
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(err.contains("libpq.so.5 cannot be loaded. Install the package libpq5"), err.constData());
            QCOMPARE(f.count(QStringLiteral("jurnal")), 0);
        } else {
            QVERIFY2(p.exitCode() == 0, err.constData());
            QCOMPARE(f.count(QStringLiteral("jurnal")), 2);
        }
    }
};

UC_BACKEND_TEST_MAIN(JournalTest)
#include "test_journal.moc"
