// Import of legacy course folders into a new store, and what a failed import leaves.
#include "tests/tools/RunSuite.h"
#include "LegacyFixture.h"
#include "core/CourseFile.h"
#include "tests/support/FifoRelease.h"
#include "tests/support/MemoryWatch.h"
#include "data/Query.h"
#include "data/Passwords.h"
#include "data/Session.h"
#include "legacy/LegacyImport.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <paradox.h>
}

namespace {

// Four students whose differences the tests count on. Numbers 2 and 4 share one password, number 3
// has none, and the name of number 2 holds quotes and a comma. An import of this list therefore
// reports three hashed passwords and one student without, so a change here also changes the
// counts, names and warnings expected below.
QList<fixture::LegacyStudent> Students()
{
    return {{1, QStringLiteral("Иванов Иван Иванович"), 10, QStringLiteral("Пароль-1")},
            {2, QStringLiteral("Петрова \"Мария\", староста"), 10, QStringLiteral("secret two")},
            {3, QStringLiteral("Сидоров С."), 20, QString()},
            {4, QStringLiteral("Дубль Д."), 20, QStringLiteral("secret two")}};
}

// Options for small fixture folders. The 5000 ms limit equals the time bound that
// failureLeavesNoStore checks with its own clock, so the two have to change together.
ImportOptions Quick()
{
    ImportOptions o;
    o.limits.timeoutMs = 5000;
    return o;
}

// Runs a statement and returns its whole result as plain lists that QCOMPARE can match against
// literals. A statement that fails aborts the test program, so a mistyped query can't pass for an
// empty result.
QList<QVariantList> Rows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            // Engine values in plain forms: NULL as an invalid variant, integers as int.
            const QVariant v = q.value(i);
            // NULL is tested before the type because a NULL column may still carry a type; tested
            // later, it could come out as the integer 0.
            if (v.isNull())
                row << QVariant();
            else if (v.typeId() == QMetaType::LongLong)
                row << QVariant(v.toInt());
            else
                row << v;
        }
        rows << row;
    }
    return rows;
}

// Every name in the folder with the hash of a regular file's content (streamed: a test
// table may be a large sparse file); FIFOs, devices and folders by name only.
QMap<QString, QByteArray> Digests(const QString& dir)
{
    QMap<QString, QByteArray> d;
    // QDir::System is what brings FIFOs and devices into the listing. Without it they would drop
    // out of both snapshots, and their loss would go unnoticed.
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QByteArray digest;
        // The kind is checked before opening: a FIFO could block the open, and a link to /dev/zero
        // would never reach its end.
        if (coursefile::KindOf(QDir(dir).filePath(name)) == coursefile::Kind::Regular) {
            QFile f(QDir(dir).filePath(name));
            QCryptographicHash h(QCryptographicHash::Sha256);
            if (f.open(QIODevice::ReadOnly) && h.addData(&f))
                digest = h.result();
        }
        d.insert(name, digest);
    }
    return d;
}

// Signs in as the sign-in window does: its statement through the alias, the password's
// lookup value bound.
QVariant SignIn(const QString& contentRoot, const QString& password)
{
    QTemporaryDir aliasDir;
    const QString aliasFile = aliasDir.filePath(QStringLiteral("aliases.ini"));
    QFile f(aliasFile);
    f.open(QIODevice::WriteOnly);
    // The alias file points the name ZUR_MELA at the folder under test. It has to be closed before
    // the query opens, so that the text is on disk when the alias is looked up.
    f.write("[ZUR_MELA]\nPATH=" + contentRoot.toUtf8() + "\n");
    f.close();
    const QByteArray old = qgetenv("UCHEBNIK_ALIASES");
    qputenv("UCHEBNIK_ALIASES", aliasFile.toUtf8());
    // Declared outside the block so that the result outlives the query, which has to be gone
    // before the connections are closed.
    QVariant fio;
    {
        TQuery query;
        query.SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
        query.SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
        query.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        // The hasher is taken from the connection of the query itself, so the bound value is
        // computed for the same store whose pas column it is compared with.
        const PasswordHasher hasher = PasswordHasher::ForStore(db::Connection(query.DatabaseName));
        query.SetParam(QStringLiteral("pas"), hasher.LookupValue(password));
        query.Open();
        fio = query.FieldValues(QStringLiteral("fio"));
    }
    // Each call writes a new alias file, possibly for another folder, so no connection of this
    // call may stay open for the next one to pick up.
    db::CloseAll();
    qputenv("UCHEBNIK_ALIASES", old);
    return fio;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a _data partner once for
// each of its rows. Every slot builds its own temporary folders, so none depends on what another
// left behind.
class ImportTest : public QObject {
    Q_OBJECT
private slots:
    void importsACourseFolder();
    void signsInWithTheOldPassword();
    void readsEitherCodepageAndTakesAnOverride_data();
    void readsEitherCodepageAndTakesAnOverride();
    void importsIntoTheCourseFolderItself();
    void failureLeavesNoStore_data();
    void failureLeavesNoStore();
    void neverReplacesAStore();
    void refusesValuesOfTheWrongKind();
    void namesRowsTheListsNeverOpen();
};

void ImportTest::importsACourseFolder()
{
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.students = Students();
    o.journalRows = 4;
    // Grows the memo by 30 characters a turn from a 12-character opening: 200 turns give 6012, and
    // the closing brace makes 6013. The exact text is compared again after the import, so a lost
    // or doubled piece at a block boundary would show.
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    while (rtf.size() < 6000)
        rtf += QStringLiteral("Длинный вопрос преподавателю. ");
    rtf += QLatin1Char('}');
    o.questionRtf = rtf;
    fixture::WriteCourseFolder(src.path(), o);

    // Neither "new" nor "course" exists yet, so the import has to create the whole path itself.
    const QString dir = out.filePath(QStringLiteral("new/course"));
    const ImportReport report = ImportCourse(src.path(), dir, Quick());
    QCOMPARE(report.storePath, StoreFileOf(dir));
    QVERIFY(QFileInfo(report.storePath).isFile());
    QCOMPARE(report.tables.size(), 11);
    QMap<QString, int> rows;
    for (const ImportedTable& t : report.tables)
        rows.insert(t.table, t.rows);
    QCOMPARE(rows.value(QStringLiteral("fio_student")), 4);
    QCOMPARE(rows.value(QStringLiteral("jurnal")), 4);
    QCOMPARE(rows.value(QStringLiteral("spec_disc")), 3);
    QCOMPARE(rows.value(QStringLiteral("Woprosi")), 2);
    // Counts students, not distinct passwords: numbers 2 and 4 share one but are hashed
    // separately, which with number 1 makes three.
    QCOMPARE(report.passwordsHashed, 3);
    QCOMPARE(report.studentsWithoutPassword, 1);
    QVERIFY2(report.warnings.join('\n').contains(QStringLiteral("students 2, 4 share one password")),
             qPrintable(report.warnings.join('\n')));

    {
        // The block closes the store before the file is read as raw bytes and the folder is listed
        // further down.
        StoreHandle store(report.storePath, false);
        const QSqlDatabase db = store.Db();
        // Selecting "pas is null" gives 0 or 1, which shows who has a password without tying the
        // test to a hash value.
        QCOMPARE(Rows(db, QStringLiteral("select kod_student, fio, kod_gruppa, pas is null from fio_student order by kod_student")),
                 (QList<QVariantList> {{1, QStringLiteral("Иванов Иван Иванович"), 10, 0},
                                       {2, QStringLiteral("Петрова \"Мария\", староста"), 10, 0},
                                       {3, QStringLiteral("Сидоров С."), 20, 1},
                                       {4, QStringLiteral("Дубль Д."), 20, 0}}));
        // Cyrillic names, a NULL integer, and codes that join.
        QCOMPARE(Rows(db, QStringLiteral("select nn, kol_wo is null, kol_wo, Path_f from urok order by nn")),
                 (QList<QVariantList> {{1, 1, QVariant(), QStringLiteral("lekcii\\algoritm.htm")},
                                       {2, 0, 40, QStringLiteral("testy\\rynok")}}));
        // The line break inside the topic name has to survive the import as it is.
        QCOMPARE(Rows(db, QStringLiteral("select Tema from tema where kod_tema = 2000")).value(0).value(0).toString(),
                 QStringLiteral("Рынок\nи цены"));
        // Dates as the store keeps them, grades NULL for lesson openings.
        QCOMPARE(Rows(db, QStringLiteral("select data, otmetka from jurnal order by data")),
                 (QList<QVariantList> {{QStringLiteral("2003-09-01"), QVariant()},
                                       {QStringLiteral("2003-09-02"), 5},
                                       {QStringLiteral("2003-09-03"), QVariant()},
                                       {QStringLiteral("2003-09-04"), 5}}));
        // The memo larger than a memo block, kept as RTF; NULL date and memo.
        const QList<QVariantList> questions = Rows(db, QStringLiteral("select Komu, Ot_kogo, Data, Wopros, Otwet from Woprosi order by rowid"));
        // Checked before the indexing below, which would go out of range on a shorter result.
        // Ordering by rowid gives the rows in the order they were inserted.
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions[0][2].toString(), QStringLiteral("2004-02-29"));
        QCOMPARE(questions[0][3].toString(), rtf);
        QVERIFY(questions[0][4].isNull());
        QVERIFY(questions[1][1].isNull());
        QVERIFY(questions[1][2].isNull());
        QCOMPARE(questions[1][4].toString(), QStringLiteral("Да."));
    }
    // No password in clear anywhere in the store.
    QFile file(report.storePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The empty password of student 3 is skipped because every byte array contains an empty one,
    // which would fail the check for no reason.
    for (const auto& s : Students())
        if (!s.password.isEmpty())
            QVERIFY(!bytes.contains(s.password.toUtf8()));
    // Nothing but the store in the new folder.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("uchebnik.sqlite")});
}

// Checks the password twice: first that hashing the clear text again gives exactly the stored
// value, then that the sign-in statement finds the student by it. The statement compares with "=",
// so it depends on equal passwords giving equal lookup values within one store.
void ImportTest::signsInWithTheOldPassword()
{
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.students = Students();
    fixture::WriteCourseFolder(src.path(), o);
    const ImportReport report = ImportCourse(src.path(), out.path(), Quick());

    {
        StoreHandle store(report.storePath, false);
        const PasswordHasher hasher = PasswordHasher::ForStore(store.Db());
        QSqlQuery q(store.Db());
        QVERIFY(q.exec(QStringLiteral("select pas from fio_student where kod_student = 1")) && q.next());
        QCOMPARE(hasher.LookupValue(QStringLiteral("Пароль-1")).toString(), q.value(0).toString());
    }
    QCOMPARE(SignIn(out.path(), QStringLiteral("Пароль-1")).toString(), QStringLiteral("Иванов Иван Иванович"));
    // Differs from the real password only in the case of its first letter, so the lookup must not
    // fold case.
    QVERIFY(SignIn(out.path(), QStringLiteral("пароль-1")).isNull());
    // Student 3 has NULL in pas, and SQL equality never matches NULL, so an empty password must
    // not sign in as that student.
    QVERIFY(SignIn(out.path(), QString()).isNull()); // the student without a password
}

// "written" is the code page of the table bytes, "header" the one the tables claim, and "option"
// the override, with 0 for none. "readable" tells whether the name comes back intact.
void ImportTest::readsEitherCodepageAndTakesAnOverride_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readable");
    QTest::newRow("cp1251") << 1251 << 1251 << 0 << true;
    QTest::newRow("cp866") << 866 << 866 << 0 << true;
    // Such an import still succeeds: bytes in 866 are read as 1251 and give a wrong name, which
    // only the override in the next row puts right.
    QTest::newRow("wrong header") << 866 << 1251 << 0 << false;
    QTest::newRow("wrong header, overridden") << 866 << 1251 << 866 << true;
    QTest::newRow("no code page in header") << 1251 << 0 << 0 << true;
}

void ImportTest::readsEitherCodepageAndTakesAnOverride()
{
    QFETCH(int, written);
    QFETCH(int, header);
    QFETCH(int, option);
    QFETCH(bool, readable);
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.codepage = written;
    // Ё lies apart from the other capital letters in both code pages, so a conversion that only
    // shifts the main alphabet would spoil this name.
    o.students = {{1, QStringLiteral("Ёжиков Щедрый Юрьевич"), 10, QStringLiteral("я")}};
    const auto files = fixture::WriteCourseFolder(src.path(), o);
    // The tables are written with a matching header, then patched only where the row wants
    // another. The number goes in low byte first: 1251 is 0x04E3, stored as E3 04.
    if (header != written)
        for (const QString& f : files)
            fixture::Patch(QDir(src.path()).filePath(f), 0x6A, QByteArray(1, char(header & 0xFF)) + char(header >> 8));
    ImportOptions options = Quick();
    options.codepage = option;
    const ImportReport report = ImportCourse(src.path(), out.path(), options);
    StoreHandle store(report.storePath, false);
    const QString fio = Rows(store.Db(), QStringLiteral("select fio from fio_student")).value(0).value(0).toString();
    // Compares two booleans, so the row with the wrong header passes only if the import finishes
    // and the name is garbled.
    QCOMPARE(fio == QStringLiteral("Ёжиков Щедрый Юрьевич"), readable);
    if (header == 0)
        QVERIFY(report.warnings.join('\n').contains(QStringLiteral("names no code page")));
}

void ImportTest::importsIntoTheCourseFolderItself()
{
    QTemporaryDir src;
    fixture::CourseOptions o;
    o.students = Students();
    fixture::WriteCourseFolder(src.path(), o);
    const auto before = Digests(src.path());
    const ImportReport report = ImportCourse(src.path(), src.path(), Quick());
    QCOMPARE(QFileInfo(report.storePath).absolutePath(), QDir(src.path()).absolutePath());
    auto after = Digests(src.path());
    // Taking the store out of the second snapshot proves that it was there, and leaves just the
    // legacy files for the comparison with the first.
    QVERIFY(after.remove(QStringLiteral("uchebnik.sqlite")) == 1);
    QCOMPARE(after, before); // the legacy files are only read
    // Students 2 and 4 both match this password; the sign-in takes the first row, which is number
    // 2.
    QCOMPARE(SignIn(src.path(), QStringLiteral("secret two")).toString(), QStringLiteral("Петрова \"Мария\", староста"));
}

// "damage" selects a branch in the test below. The error message has to contain both "file",
// compared without regard to case, and "reason", compared exactly.
void ImportTest::failureLeavesNoStore_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file"); // the lower-case table the message names
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing table") << "missing" << "spec.db" << "missing";
    QTest::newRow("missing memo file") << "memo" << "woprosi" << "memo file";
    QTest::newRow("looped block chain") << "loop" << "jurnal" << "loops back";
    QTest::newRow("truncated") << "truncate" << "jurnal" << "truncated";
    QTest::newRow("encrypted") << "encrypted" << "tema" << "encrypted";
    QTest::newRow("random bytes") << "random" << "urok" << "damaged";
    QTest::newRow("two files for one table") << "twice" << "wid.db" << "more than once";
    QTest::newRow("table is a FIFO") << "fifo" << "urok" << "it is a FIFO, not a regular file";
    QTest::newRow("table links to /dev/zero") << "devzero" << "urok" << "it is a device, not a regular file";
    QTest::newRow("table is a folder") << "folder" << "urok" << "it is a folder, not a regular file";
    QTest::newRow("300 MiB file declaring 300 MiB of blocks") << "huge" << "urok" << "more than the 256 MiB";
}

void ImportTest::failureLeavesNoStore()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir src, out;
    // Declared at this level so that the FIFO outlives the import and can be asked afterwards
    // whether it had to be released.
    std::unique_ptr<FifoRelease> fifo;
    fixture::CourseOptions o;
    o.students = Students();
    o.journalRows = 400; // several data blocks
    const auto files = fixture::WriteCourseFolder(src.path(), o);
    // Turns a table key such as "urok" into the full path of the file the fixture wrote for it.
    auto pathOf = [&](const QString& key) { return QDir(src.path()).filePath(files.value(key)); };
    if (damage == "missing") {
        QFile::remove(pathOf("spec"));
    } else if (damage == "memo") {
        QFile::remove(QDir(src.path()).filePath(QStringLiteral("WOPROSI.MB")));
    } else if (damage == "loop") {
        const QString p = pathOf("jurnal");
        // The offset skips the header and two blocks, so it is the start of the third. A block
        // begins with the number of the next one, low byte first, so writing 1 there makes the
        // chain run 1, 2, 3 and back to 1.
        fixture::Patch(p, fixture::HeaderSize(p) + 2 * fixture::BlockSize(p), QByteArray("\x01\x00", 2));
    } else if (damage == "truncate") {
        const QString p = pathOf("jurnal");
        // Cuts off part of the data while the header still describes the full table.
        QFile::resize(p, QFileInfo(p).size() - 700);
    } else if (damage == "encrypted") {
        fixture::Patch(pathOf("tema"), 0x5C, QByteArray("\x01\x02\x03\x04", 4));
    } else if (damage == "random") {
        QFile f(pathOf("urok"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray noise(5000, '\0');
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        QRandomGenerator gen(7);
        for (char& c : noise)
            c = char(gen.bounded(256));
        f.write(noise);
    } else if (damage == "twice") {
        QFile::copy(pathOf("wid"), QDir(src.path()).filePath(QStringLiteral("Wid.DB")));
    } else if (damage == "fifo") {
        fifo = std::make_unique<FifoRelease>(pathOf("urok"), 6000); // beyond the bound below
        QVERIFY(fifo->made());
    } else if (damage == "devzero") {
        QVERIFY(QFile::remove(pathOf("urok")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), pathOf("urok")));
    } else if (damage == "folder") {
        QVERIFY(QFile::remove(pathOf("urok")));
        QVERIFY(QDir().mkdir(pathOf("urok")));
    } else if (damage == "huge") {
        // 9600 blocks of 32 KiB, and a sparse file that long.
        fixture::Patch(pathOf("urok"), 0x05, QByteArray("\x20", 1));
        // The bytes 80 25 are 0x2580, or 9600 blocks, and 9600 times 32 KiB is 300 MiB. The file
        // is stretched to that size as well, so the size limit has to refuse it rather than the
        // check for truncation.
        fixture::Patch(pathOf("urok"), 0x0C, QByteArray("\x80\x25", 2));
        QVERIFY(QFile::resize(pathOf("urok"), qint64(300) << 20));
    }
    // Taken after the damage is done, so the comparison at the end shows only what the import
    // itself changed.
    const auto before = Digests(src.path());
    const QString dir = out.filePath(QStringLiteral("course"));
    QDir().mkpath(dir);
    QElapsedTimer clock;
    clock.start();
    {
        const MemoryWatch memory(qint64(256) << 20); // a table read whole would pass it
        try {
            ImportCourse(src.path(), dir, Quick());
            QFAIL("a damaged course folder was imported");
        } catch (const EToolError& e) {
            QVERIFY2(e.Message().contains(file, Qt::CaseInsensitive), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        }
    }
    // Even the FIFO and the endless device have to be refused within this time, so they must be
    // recognised by kind and not by reading until something gives up.
    QVERIFY(clock.elapsed() < 5000);
    // The release comes only after 6000 ms, so a FIFO still unreleased here shows that the import
    // never blocked on opening it.
    if (fifo)
        QVERIFY(!fifo->released()); // nobody waited on it
    // Folders and hidden files count too: a failed import has to clear away its partial work, not
    // just the finished store.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(Digests(src.path()), before);
}

void ImportTest::neverReplacesAStore()
{
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.students = Students();
    fixture::WriteCourseFolder(src.path(), o);
    const QString store = CreateEmptyStore(out.path());
    // Read inside a lambda so that the file is closed again before the import runs.
    const QByteArray before = [&] { QFile f(store); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    try {
        ImportCourse(src.path(), out.path(), Quick());
        QFAIL("an existing store was replaced");
    } catch (const EToolError& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("already holds a course store")), qPrintable(e.Message()));
    }
    QFile f(store);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // A leftover write-ahead log would be taken into a new store: refused too.
    QTemporaryDir other;
    // The log is empty and no store lies beside it, so its name alone has to be enough for a
    // refusal.
    QFile wal(other.filePath(QStringLiteral("uchebnik.sqlite-wal")));
    QVERIFY(wal.open(QIODevice::WriteOnly));
    wal.close();
    QVERIFY_THROWS_EXCEPTION(EToolError, ImportCourse(src.path(), other.path(), Quick()));
}

void ImportTest::refusesValuesOfTheWrongKind()
{
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.students = Students();
    const auto files = fixture::WriteCourseFolder(src.path(), o);
    // A lesson table whose question count is text.
    fixture::WriteParadoxTable(QDir(src.path()).filePath(files.value("urok")), QString(),
                               {{"nn", pxfLong, 4}, {"n_uroka", pxfLong, 4}, {"kod_tema", pxfLong, 4},
                                {"kod_disz", pxfLong, 4}, {"wid", pxfShort, 2}, {"Path_f", pxfAlpha, 100},
                                {"kol_wo", pxfAlpha, 10}},
                               {{1, 1, 1000, 100, 8, QStringLiteral("t"), QStringLiteral("25")},
                                {2, 2, 1000, 100, 8, QStringLiteral("t"), QStringLiteral("двадцать")}},
                               1251);
    try {
        ImportCourse(src.path(), out.path(), Quick());
        QFAIL("text was imported as a number");
    } catch (const EToolError& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("record 2, field kol_wo")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QStringLiteral("двадцать")), qPrintable(e.Message()));
    }
    // Record 1 was acceptable, yet nothing of it may remain: one bad value fails the whole import.
    QVERIFY(!QFileInfo::exists(StoreFileOf(out.path())));
}

// Rows the lists can never open come in as they are, each named in a warning.
void ImportTest::namesRowsTheListsNeverOpen()
{
    QTemporaryDir src, out;
    fixture::CourseOptions o;
    o.students = Students();
    // Makes the fixture add a discipline, a topic and a lesson that repeat the text of an existing
    // one under the same parent.
    o.sharedListTexts = true;
    fixture::WriteCourseFolder(src.path(), o);
    const ImportReport report = ImportCourse(src.path(), out.path(), Quick());
    const QString warnings = report.warnings.join('\n');
    // Each warning gives both codes, the parent and the shared text, so that someone can find the
    // rows in the old tables. Extra warnings do no harm, as these are searched for in the joined
    // text.
    for (const QString& w : {QStringLiteral("disciplines 100 and 300 of speciality 1 \"Программное обеспечение\" are both named \"Информатика\""),
                             QStringLiteral("topics 1000 and 3000 of discipline 100 \"Информатика\" are both named \"Алгоритмы\""),
                             QStringLiteral("lessons 1 and 3 of topic 1000 \"Алгоритмы\" are both listed as \"Лекция\": the lesson "
                                            "list opens lesson 1 for either: the other can never be opened")})
        QVERIFY2(warnings.contains(w), qPrintable(warnings));
}

// Hands the suite to the caller as a plain QObject that it then owns, so the class can stay
// private to this source file.
std::unique_ptr<QObject> MakeImportTests()
{
    return std::make_unique<ImportTest>();
}

#include "ImportTest.moc"
