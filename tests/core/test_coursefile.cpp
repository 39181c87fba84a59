// The one rule for course files: regular files only, opened without blocking, read up to
// a bound; anything else is refused with the file's full path and the reason.
#include "core/CourseFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using coursefile::Contents;
using Fault = ECourseFileError::Fault;

// Lets the nested enum travel as a typed column of the data table. addColumn and QFETCH below
// spell the type in full, the same way as here.
Q_DECLARE_METATYPE(ECourseFileError::Fault)

class TestCourseFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The folder goes when the test object does. The tests share it, so a file made inside a test
    // needs a name that no data row uses, as growing.htm does.
    QString at(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QFile f(at("page.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length matters: the bounds 10, 9 and 4 in the rows below and the size check of 10
        // all rest on these ten bytes.
        QVERIFY(f.write("0123456789") == 10);
        f.close();
        QVERIFY(QFile::link(at("page.htm"), at("link.htm")));
        // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would
        // wait forever.
        QCOMPARE(::mkfifo(QFile::encodeName(at("fifo.htm")).constData(), 0644), 0);
        // /dev/zero never reports an end, so a reader that looked for the end of the file would
        // not stop by itself.
        QVERIFY(QFile::link("/dev/zero", at("zero.htm")));
        QVERIFY(QDir(dir.path()).mkdir("folder.htm"));
        // A link to a FIFO shows that the kind is judged on what the link leads to, not on the
        // link.
        QVERIFY(QFile::link(at("fifo.htm"), at("tofifo.htm")));
    }

    void readOrRefuse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("head");
        QTest::addColumn<QByteArray>("bytes"); // what is read; empty: refused
        QTest::addColumn<ECourseFileError::Fault>("fault");
        QTest::addColumn<QString>("reason");
        const QByteArray none;
        // The bound equals the length, 10 of 10, and the read passes. With 9 in a later row the
        // same file is refused, so the bound itself is still allowed.
        QTest::newRow("regular") << "page.htm" << qint64(10) << false << QByteArray("0123456789") << Fault() << "";
        QTest::newRow("symlink to a regular file") << "link.htm" << qint64(64) << false << QByteArray("0123456789") << Fault() << "";
        QTest::newRow("over the bound") << "page.htm" << qint64(9) << false << none << Fault::TooLarge
                                        << "The page is larger than 9 bytes";
        // Head cuts where Read refuses: with a bound of 4 it returns "0123", while the size still
        // says 10.
        QTest::newRow("over the bound, head") << "page.htm" << qint64(4) << true << QByteArray("0123") << Fault() << "";
        QTest::newRow("FIFO") << "fifo.htm" << qint64(1024) << false << none << Fault::NotRegular
                              << "The page is not a regular file: it is a FIFO";
        QTest::newRow("symlink to a FIFO, head") << "tofifo.htm" << qint64(1024) << true << none << Fault::NotRegular
                                                 << "The page is not a regular file: it is a FIFO";
        QTest::newRow("symlink to /dev/zero") << "zero.htm" << qint64(1024) << true << none << Fault::NotRegular
                                              << "The page is not a regular file: it is a character device";
        QTest::newRow("folder") << "folder.htm" << qint64(1024) << false << none << Fault::NotRegular
                                << "The page is not a regular file: it is a folder";
        QTest::newRow("missing") << "gone.htm" << qint64(1024) << false << none << Fault::Unreadable
                                 << "No such file or directory";
    }
    void readOrRefuse()
    {
        QFETCH(QString, name);
        QFETCH(qint64, bound);
        QFETCH(bool, head);
        QFETCH(QByteArray, bytes);
        QFETCH(ECourseFileError::Fault, fault);
        QFETCH(QString, reason);
        const QString path = at(name);
        QElapsedTimer clock;
        clock.start();
        // An empty "bytes" column marks a row that must be refused. Both branches check it first,
        // so a refused good file fails as surely as a bad one that was read.
        try {
            const Contents c = head ? coursefile::Head(path, bound, QStringLiteral("the page"))
                                    : coursefile::Read(path, bound, QStringLiteral("the page"));
            QVERIFY2(!bytes.isEmpty(), "read, not refused");
            QCOMPARE(c.bytes, bytes);
            // The size is that of the whole file, also for Head, which may have returned fewer
            // bytes.
            QCOMPARE(c.size, qint64(10));
        } catch (const ECourseFileError& e) {
            QVERIFY2(bytes.isEmpty(), qPrintable(e.Message()));
            QCOMPARE(e.Why(), fault);
            QCOMPARE(e.Path(), path);
            QCOMPARE(e.Reason(), reason);
            // The message the default error handler shows names the full path.
            QCOMPARE(e.Message(), QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
        }
        // Covers the refusals too: a call that lingered on the FIFO or the device would show up
        // here.
        QVERIFY(clock.elapsed() < 1000);
    }

    // The bound is exact also where the reading takes several steps.
    void boundIsExactPastOneStep()
    {
        QFile f(at("growing.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3 * 64 * 1024 + 5 is 196613 bytes, so the end of the file does not fall on a multiple of
        // 64 KiB.
        QVERIFY(f.write(QByteArray(3 * 64 * 1024 + 5, 'x')) > 0);
        f.close();
        QCOMPARE(coursefile::Read(at("growing.htm"), 3 * 64 * 1024 + 5, "the page").bytes.size(), 3 * 64 * 1024 + 5);
        // One byte less than the file holds, 196612, must already be refused, while the exact
        // length above passes.
        QVERIFY_THROWS_EXCEPTION(ECourseFileError, coursefile::Read(at("growing.htm"), 3 * 64 * 1024 + 4, "the page"));
        // Head must stop at 65537 bytes, one past 64 KiB, and not round to a whole step.
        QCOMPARE(coursefile::Head(at("growing.htm"), 64 * 1024 + 1, "the page").bytes.size(), 64 * 1024 + 1);
    }

    // The kind travels as int because, unlike the fault enum, Kind is not declared as a meta type
    // here.
    void kindWithoutOpening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("regular") << "page.htm" << int(coursefile::Kind::Regular);
        QTest::newRow("symlink to a regular file") << "link.htm" << int(coursefile::Kind::Regular);
        QTest::newRow("FIFO") << "fifo.htm" << int(coursefile::Kind::Other);
        QTest::newRow("/dev/zero") << "zero.htm" << int(coursefile::Kind::Other);
        QTest::newRow("folder") << "folder.htm" << int(coursefile::Kind::Folder);
        QTest::newRow("missing") << "gone.htm" << int(coursefile::Kind::Missing);
    }
    void kindWithoutOpening()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(coursefile::KindOf(at(name))), kind);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCourseFile)
#include "test_coursefile.moc"
