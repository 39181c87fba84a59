// What the administration tool leaves in a store and beside it: temporary stores of
// killed imports, and password hash parameters too weak for new hashes.
#include "tests/tools/RunSuite.h"
#include "LegacyFixture.h"
#include "data/Passwords.h"
#include "tests/support/AdminRun.h"
#include "admin/AdminTool.h"
#include "command/StoreFile.h"
#include "tests/support/Unprivileged.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Result = AdminResult;

Result Run(const QStringList& args, const QByteArray& input = QByteArray())
{
    return RunAdmin(args, input);
}

QStringList Temporaries(const QString& dir)
{
    // The pattern also catches the -journal, -wal and -shm files beside a temporary store, so an
    // empty list means those are gone too. QDir::Hidden is needed because the names start with a
    // dot.
    return QDir(dir).entryList({QStringLiteral(".uchebnik.sqlite.new-*")}, QDir::Files | QDir::Hidden);
}

bool Touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

QVariant Value(const QString& dir, const QString& sql)
{
    // The connection lasts for one query only, so between calls the test itself holds nothing open
    // on the store.
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    // A failed statement and a result with no rows both come back as an invalid QVariant.
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

void Exec(const QString& dir, const QString& sql, const QVariantList& binds = {})
{
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    q.prepare(sql);
    // Values fill the ? placeholders in list order, so binds must follow the order in the SQL.
    for (const QVariant& v : binds)
        q.addBindValue(v);
    // Unlike a failed check, qFatal ends the whole test executable: with its setup broken, a test
    // would prove nothing.
    if (!q.exec())
        qFatal("%s", qPrintable(sql));
}

} // namespace

// QtTest runs the private slots in the order they are declared; a slot ending in _data supplies
// the rows for its namesake. The two tests on temporary stores share tmp_ but work in subfolders
// of their own, "killed" and "running"; the others make a temporary folder each.
class StoreSafetyTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;

private slots:
    void killedImportIsCleanedUpByTheNext();
    void runningImportsKeepTheirTemporaries();
    void readOnlyCommandsNeverWrite();
    void emptyFileStaysEmpty();
    void weakHashParameters_data();
    void weakHashParameters();
    void checkRollsBackAHotJournal();
    void outputReplacesASymlinkNeverFollowsIt_data();
    void outputReplacesASymlinkNeverFollowsIt();
};

// A writer killed mid-write leaves a journal that keeps students who may only read out;
// the teacher's check rolls it back and says so.
void StoreSafetyTest::checkRollsBackAHotJournal()
{
    QTemporaryDir d;
    const QString dir = d.path();
    QCOMPARE(Run({"init", dir}).code, 0);
    const QString store = StoreFileOf(dir);
    QProcess writer;
    writer.start(QStringLiteral(UC_HOT_JOURNAL), {store});
    QVERIFY(writer.waitForFinished(30000));
    // The writer has to die. A normal exit would give SQLite the chance to finish or undo the
    // write and remove the journal.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    const QString journal = store + QStringLiteral("-journal");
    // SQLite ignores an empty journal, so its size matters here, not just its existence.
    QVERIFY(QFileInfo(journal).size() > 0);
    const QString admin = QStringLiteral(UC_ADMIN_PROGRAM);
    // The folder is made read-only as well, since rolling back may mean deleting the journal from
    // it.
    unprivileged::MakeReadOnly({dir, store, journal});
    const unprivileged::Result blocked = unprivileged::Run(admin, {"students", "list", dir});
    unprivileged::MakeWritable({dir, store, journal});
    QVERIFY2(blocked.code == 1, blocked.err.constData());

    const Result check = Run({"check", dir, "--no-cache"});
    QVERIFY2(check.err.contains(QStringLiteral("Rolled back a write that was cut off")), qPrintable(check.err));
    // Depending on the journal mode SQLite deletes a finished journal or cuts it to zero bytes;
    // either counts as rolled back.
    QVERIFY(!QFileInfo(journal).exists() || QFileInfo(journal).size() == 0);
    QCOMPARE(Value(dir, "select count(*) from Woprosi").toInt(), 0);
    // The journal is left out this time, as it may no longer exist.
    unprivileged::MakeReadOnly({dir, store});
    const unprivileged::Result after = unprivileged::Run(admin, {"students", "list", dir});
    unprivileged::MakeWritable({dir, store});
    QVERIFY2(after.code == 0, after.err.constData());
}

void StoreSafetyTest::outputReplacesASymlinkNeverFollowsIt_data()
{
    QTest::addColumn<QStringList>("args");
    // The folders are not known when the rows are built, so {DIR} and {OUT} hold their places
    // until the test fills them in.
    QTest::newRow("export-journal") << QStringList{"export-journal", "{DIR}", "--output", "{OUT}"};
    QTest::newRow("report") << QStringList{"report", "{DIR}", "--output", "{OUT}"};
}

// Another user's link at the output's name, into a file of the teacher's: the link gives
// way to the new file; the file it pointed to is untouched.
void StoreSafetyTest::outputReplacesASymlinkNeverFollowsIt()
{
    QFETCH(QStringList, args);
    QTemporaryDir d;
    // The store gets a subfolder, so that the victim and the shared folder lie outside it.
    const QString dir = d.filePath(QStringLiteral("kurs"));
    QCOMPARE(Run({"init", dir}).code, 0);
    const QString victim = d.filePath(QStringLiteral("victim.txt"));
    QVERIFY(Touch(victim));
    const QString out = d.filePath(QStringLiteral("shared/out"));
    QVERIFY(QDir().mkpath(QFileInfo(out).path()));
    QVERIFY(QFile::link(victim, out));
    args.replaceInStrings(QStringLiteral("{DIR}"), dir).replaceInStrings(QStringLiteral("{OUT}"), out);
    const Result r = Run(args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // This check has to go with the next one: size() follows a link, and the victim's one byte
    // would already satisfy "greater than 0".
    QVERIFY(!QFileInfo(out).isSymLink());
    QVERIFY(QFileInfo(out).size() > 0);
    QFile v(victim);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("x"));
    // Hidden files are listed too, so a temporary file left beside the output would fail the test.
    QCOMPARE(QDir(QFileInfo(out).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out"});
}

void StoreSafetyTest::killedImportIsCleanedUpByTheNext()
{
    QTemporaryDir src;
    fixture::CourseOptions o;
    // Enough passwords that hashing them keeps the new store in its temporary name a while.
    for (int i = 1; i <= 120; ++i)
        o.students.append({i, QStringLiteral("Студент %1").arg(i), 10, QStringLiteral("пароль-%1").arg(i)});
    fixture::WriteCourseFolder(src.path(), o);
    const QString dir = tmp_.filePath(QStringLiteral("killed"));
    QVERIFY(QDir().mkpath(dir));

    QProcess p;
    p.start(QStringLiteral(UC_ADMIN_PROGRAM), {QStringLiteral("import"), src.path(), dir});
    QVERIFY(p.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // Waiting ends when a temporary store appears, when 20 seconds are over or when the import
    // exits; the check below accepts only the first. The short sleep leaves the import little time
    // to finish before it is killed.
    while (Temporaries(dir).isEmpty() && clock.elapsed() < 20000 && p.state() == QProcess::Running)
        QThread::msleep(2);
    QVERIFY2(!Temporaries(dir).isEmpty(), "the import made no temporary store");
    ::kill(pid_t(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished());
    // CrashExit shows that the signal hit an import still running; one that had already finished
    // would report a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY(!Temporaries(dir).isEmpty());
    // A cut-off import must not show up under the store's real name.
    QVERIFY(!QFileInfo::exists(StoreFileOf(dir)));

    // Same source and same folder as before: the leftovers must neither stop the second import nor
    // outlive it.
    const Result r = Run({"import", src.path(), dir});
    QCOMPARE(r.code, 0);
    QVERIFY(QFileInfo(StoreFileOf(dir)).isFile());
    QCOMPARE(Temporaries(dir), QStringList());
}

// An import still at work holds a lock on its temporary store (here the test holds one
// the same way); only files nobody holds are taken for leftovers.
void StoreSafetyTest::runningImportsKeepTheirTemporaries()
{
    const QString dir = tmp_.filePath(QStringLiteral("running"));
    QVERIFY(QDir().mkpath(dir));
    const QString busy = QDir(dir).filePath(QStringLiteral(".uchebnik.sqlite.new-Busy01"));
    const QString stale = QDir(dir).filePath(QStringLiteral(".uchebnik.sqlite.new-Stale1"));
    const QString orphan = QDir(dir).filePath(QStringLiteral(".uchebnik.sqlite.new-Gone01-journal"));
    const QString foreign = QDir(dir).filePath(QStringLiteral(".uchebnik.sqlite.new-notours.txt"));
    // Four cases: a locked store with its journal, an unlocked store with its side files, a
    // journal whose store is gone, and a file that fits the pattern but is no temporary store. The
    // busy journal has no lock of its own; it must stay because its store is locked.
    for (const QString& f : {busy, busy + "-journal", stale, stale + "-wal", stale + "-shm", orphan, foreign})
        QVERIFY(Touch(f));
    // The lock lives as long as this descriptor. O_CLOEXEC keeps it from passing to a program
    // started in the meantime.
    const int fd = ::open(QFile::encodeName(busy).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // LOCK_NB makes a lock that cannot be had fail the test at once instead of hanging it.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // The lock must be held until init has returned. The descriptor is closed before the checks,
    // because a failing check leaves the function at once.
    const Result r = Run({"init", dir});
    ::close(fd);
    QCOMPARE(r.code, 0);
    // QDir sorts by name and ignores case, so the expected names stand in that order.
    QCOMPARE(Temporaries(dir), QStringList({".uchebnik.sqlite.new-Busy01", ".uchebnik.sqlite.new-Busy01-journal",
                                            ".uchebnik.sqlite.new-notours.txt"}));
}

// students list and export-journal only read: they work for an account that may not
// write the store, and leave the file as it was; a command that writes fails there.
void StoreSafetyTest::readOnlyCommandsNeverWrite()
{
    QTemporaryDir d;
    const QString dir = d.path();
    QCOMPARE(Run({"init", dir}).code, 0);
    Exec(dir, "insert into gruppa (kod_gruppa, gruppa, kod_spec) values (7, 'ПО-11', 1)");
    QCOMPARE(Run({"students", "add", dir, "--fio", "Иванов", "--group", "7"}, "пароль\n").code, 0);
    const QString store = StoreFileOf(dir);
    auto digest = [&] {
        QFile f(store);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    const QByteArray before = digest();
    const QString admin = QStringLiteral(UC_ADMIN_PROGRAM);
    // The folder is included because SQLite creates its journal beside the store.
    unprivileged::MakeReadOnly({dir, store});
    const unprivileged::Result list = unprivileged::Run(admin, {"students", "list", dir});
    const unprivileged::Result journal = unprivileged::Run(admin, {"export-journal", dir});
    const unprivileged::Result passwd = unprivileged::Run(admin, {"passwd", dir, "1"});
    // Write access comes back before the first check. A failing check returns at once, and the
    // temporary folder could not then be emptied.
    unprivileged::MakeWritable({dir, store});
    // The 7 and ПО-11 come from the group inserted above, the name from the students add command.
    QVERIFY2(list.code == 0 && QString::fromUtf8(list.out).contains(QStringLiteral("1\tИванов\t7\tПО-11\tset")),
             list.err.constData());
    QVERIFY2(journal.code == 0 && journal.err.contains("journal rows"), journal.err.constData());
    QCOMPARE(passwd.code, 1);
    QCOMPARE(digest(), before);
    // Reading must not leave a journal, -wal or -shm file beside the store either.
    QCOMPARE(QDir(dir).entryList({QStringLiteral("uchebnik.sqlite*")}, QDir::Files), QStringList{"uchebnik.sqlite"});
}

// A 0-byte file where the store should be is reported, and stays 0 bytes.
void StoreSafetyTest::emptyFileStaysEmpty()
{
    QTemporaryDir d;
    const QString store = StoreFileOf(d.path());
    // Opening for writing creates the file, and the unnamed QFile closes it again at the end of
    // the statement.
    QVERIFY(QFile(store).open(QIODevice::WriteOnly));
    // SQLite opens a 0-byte file as a valid empty database, so the commands have to notice it
    // themselves. The size is checked after each command.
    for (const QStringList& args : {QStringList{"students", "list", d.path()}, QStringList{"export-journal", d.path()}}) {
        const Result r = Run(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("not a complete course store")), qPrintable(r.err));
        QCOMPARE(QFileInfo(store).size(), 0);
    }
    QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"uchebnik.sqlite"});
}

void StoreSafetyTest::weakHashParameters_data()
{
    QTest::addColumn<qulonglong>("ops");
    QTest::addColumn<qulonglong>("mem");
    QTest::addColumn<QString>("named"); // empty: accepted
    const qulonglong MiB = 1024 * 1024;
    // This row fails on t alone and the next on memory alone, so each limit is tested by itself.
    QTest::newRow("t=1") << 1ULL << 32 * MiB << "t=1, m=32 MiB";
    QTest::newRow("8 MiB") << 3ULL << 8 * MiB << "t=3, m=8 MiB";
    // 19 MiB less 1 KiB is 19921920 bytes, or 18.99902 MiB. The message has to show 18.999, since
    // rounding to 19 would name a value that looks acceptable.
    QTest::newRow("a little under 19 MiB") << 2ULL << 19 * MiB - 1024 << "t=2, m=18.999 MiB";
    QTest::newRow("the minimum itself") << 2ULL << 19 * MiB << "";
}

// A store whose parameters were lowered by hand: no new hash is made with them, but the
// students whose hashes were made with them still sign in.
void StoreSafetyTest::weakHashParameters()
{
    QFETCH(qulonglong, ops);
    QFETCH(qulonglong, mem);
    QFETCH(QString, named);
    QTemporaryDir d;
    const QString dir = d.path();
    QCOMPARE(Run({"init", dir}).code, 0);
    Exec(dir, "insert into gruppa (kod_gruppa, gruppa, kod_spec) values (7, 'ПО-11', 1)");
    Exec(dir, "update store_meta set value = ? where key = 'pwhash_opslimit'", {QString::number(ops)});
    Exec(dir, "update store_meta set value = ? where key = 'pwhash_memlimit'", {QString::number(mem)});
    QString oldHash;
    {
        StoreHandle store(StoreFileOf(dir), false);
        // PasswordHasher is used directly, because the commands are expected to refuse the lowered
        // parameters.
        oldHash = PasswordHasher::ForStore(store.Db()).Hash(QStringLiteral("старый"));
    }
    Exec(dir, "insert into fio_student (kod_student, fio, kod_gruppa, pas) values (1, 'Иванов', 7, ?)", {oldHash});

    // Where the parameters are accepted, this replaces the password of student 1, which decides
    // the password looked up at the end.
    const Result passwd = Run({"passwd", dir, "1"}, "новый\n");
    const Result add = Run({"students", "add", dir, "--fio", "Петров", "--group", "7"}, "другой\n");
    if (named.isEmpty()) {
        QCOMPARE(passwd.code, 0);
        QCOMPARE(add.code, 0);
    } else {
        for (const Result& r : {passwd, add}) {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(named) && r.err.contains(QStringLiteral("t >= 2, m >= 19 MiB")), qPrintable(r.err));
            QCOMPARE(r.inputRead, 0); // refused before a password is asked for
        }
        // Neither refused command may have changed anything: the old hash stays and Петров is not
        // added.
        QCOMPARE(Value(dir, "select pas from fio_student where kod_student = 1").toString(), oldHash);
        QCOMPARE(Value(dir, "select count(*) from fio_student").toInt(), 1);
    }
    // What the sign-in binds finds the student: under the old password when it was kept.
    const QString current = named.isEmpty() ? QStringLiteral("новый") : QStringLiteral("старый");
    QVariant bound;
    {
        StoreHandle store(StoreFileOf(dir), false);
        // The query below compares pas for equality, so LookupValue must yield exactly the value
        // stored for this password.
        bound = PasswordHasher::ForStore(store.Db()).LookupValue(current);
    }
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    q.prepare("select kod_student from fio_student where pas = ?");
    q.addBindValue(bound);
    QVERIFY(q.exec() && q.next());
    // With accepted parameters Петров is in the table too, so the number shows that the right
    // student was found.
    QCOMPARE(q.value(0).toInt(), 1);
}

// The class is visible only in this file, so main.cpp obtains the suite through this function as a
// plain QObject.
std::unique_ptr<QObject> MakeStoreSafetyTests()
{
    return std::make_unique<StoreSafetyTest>();
}

#include "StoreSafetyTest.moc"
