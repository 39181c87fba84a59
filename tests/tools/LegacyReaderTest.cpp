// The legacy-table reader: text in two code pages, NULLs, memos, damaged files, the watchdog.
#include "tests/tools/RunSuite.h"
#include "LegacyFixture.h"
#include "command/ToolError.h"
#include "legacy/Codepage.h"
#include "legacy/ParadoxReader.h"
#include "legacy/Watchdog.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

extern "C" {
#include <paradox.h>
}

using namespace legacy;

namespace {
const BoundedLimits kLimits {5000, qint64(64) << 20, qint64(512) << 20};

// The reader hands text over as undecoded bytes, so the caller must pass the code page the table
// was written in.
QString Text(const QVariant& v, int codepage)
{
    CodepageDecoder d(codepage);
    return d.Decode(v.toByteArray());
}

// A table of many records, so that its data spans several blocks.
QString WriteLongTable(const QString& dir, int records)
{
    const QString path = dir + QStringLiteral("/urok.db");
    QList<QVariantList> rows;
    // A record takes 4 + 60 = 64 bytes, so 200 of them need 12,800 bytes of data.
    for (int i = 0; i < records; ++i)
        rows.append({i + 1, QStringLiteral("Урок %1").arg(i + 1)});
    fixture::WriteParadoxTable(path, QString(), {{"nn", pxfLong, 4}, {"Path_f", pxfAlpha, 60}}, rows, 1251);
    return path;
}
} // namespace

// Qt Test runs each slot that has a _data partner once per row of it. The tests of intact tables
// share dir_ and therefore need distinct file names; those that damage files make a folder of
// their own.
class LegacyReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsTextInTheTablesCodepage_data();
    void readsTextInTheTablesCodepage();
    void keepsNullsAsNulls();
    void readsMemosOfEverySize();
    void refusesDamagedTablesInBoundedTime_data();
    void refusesDamagedTablesInBoundedTime();
    void refusesDamagedMemoFile();
    void watchdogEndsHangsAndCrashes();

private:
    QTemporaryDir dir_;
};

void LegacyReaderTest::readsTextInTheTablesCodepage_data()
{
    QTest::addColumn<int>("codepage");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("cp1251") << 1251 << false;
    QTest::newRow("cp866") << 866 << false;
    QTest::newRow("keyed table") << 1251 << true; // tables with a primary key have file type 0
}

void LegacyReaderTest::readsTextInTheTablesCodepage()
{
    QFETCH(int, codepage);
    QFETCH(bool, keyed);
    // The row tag goes into the name so that the three runs do not write the same file.
    const QString path = dir_.filePath(QStringLiteral("fio_%1.db").arg(QTest::currentDataTag()));
    const QString name = QStringLiteral("Щукина Ёлка Эдуардовна");
    // 50 Cyrillic letters fill the field exactly: one byte each in the code page.
    const QString full = QString(50, QChar(0x0416));
    fixture::WriteParadoxTable(path, QString(), {{"fio", pxfAlpha, 50}, {"pas", pxfAlpha, 20}},
                               {{name, QStringLiteral("пароль 1")}, {full, QVariant()}}, codepage);
    // Only the type byte changes from 2 to 0; records and fields stay as they were, so the same
    // checks apply to the keyed table.
    if (keyed)
        fixture::Patch(path, 0x04, QByteArray(1, '\0'));
    const LegacyTable t = ReadParadoxTable(path, QString(), kLimits);
    QCOMPARE(t.layout.codepage, codepage);
    QCOMPARE(t.layout.fileType, keyed ? 0 : 2);
    QCOMPARE(t.rows.size(), 2);
    // Raw bytes are compared before decoded text, which separates a reader that alters bytes from
    // a decoder that maps them wrongly.
    QCOMPARE(t.rows[0][0].toByteArray(), fixture::Encode(name, codepage));
    QCOMPARE(Text(t.rows[0][0], codepage), name);
    QCOMPARE(Text(t.rows[0][1], codepage), QStringLiteral("пароль 1"));
    QCOMPARE(Text(t.rows[1][0], codepage), full);
    QVERIFY(t.rows[1][1].isNull());
    QCOMPARE(t.layout.fields[0].name, QByteArray("fio"));
}

// One ordinary record, one all NULL, one with zeros and one with negatives. Paradox flips the sign
// bit of stored numbers, so a zero has its top bit set while a NULL is all zero bytes. Dates come
// back as day counts, not as QDate.
void LegacyReaderTest::keepsNullsAsNulls()
{
    const QString path = dir_.filePath(QStringLiteral("jurnal.db"));
    fixture::WriteParadoxTable(path, QString(),
                               {{"kod_student", pxfLong, 4}, {"data", pxfDate, 4}, {"otmetka", pxfShort, 2},
                                {"ball", pxfNumber, 8}},
                               {{7, QDate(2003, 9, 1), 5, 4.5},
                                {QVariant(), QVariant(), QVariant(), QVariant()},
                                {0, QDate(1, 1, 1), 0, -2.0},
                                {-12, QDate(2026, 12, 31), -3, 1e6}},
                               1251);
    const LegacyTable t = ReadParadoxTable(path, QString(), kLimits);
    QCOMPARE(t.rows.size(), 4);
    QCOMPARE(t.rows[0][0].toLongLong(), 7);
    QCOMPARE(t.rows[0][1].toLongLong(), 731459); // 2003-09-01 as the table counts days
    QCOMPARE(t.rows[0][2].toLongLong(), 5);
    QCOMPARE(t.rows[0][3].toDouble(), 4.5);
    // isNull() is asked directly, because toLongLong() on a null variant also returns 0 and would
    // hide the difference.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(t.rows[1][i].isNull(), qPrintable(QString::number(i)));
    // Zero is a value, not a NULL.
    QCOMPARE(t.rows[2][0].toLongLong(), 0);
    // 0001-01-01 is the first day of the count: 1721426 - 1721425 = 1.
    QCOMPARE(t.rows[2][1].toLongLong(), 1);
    QCOMPARE(t.rows[2][2].toLongLong(), 0);
    QCOMPARE(t.rows[2][3].toDouble(), -2.0);
    QCOMPARE(t.rows[3][0].toLongLong(), -12);
    QCOMPARE(t.rows[3][2].toLongLong(), -3);
    QCOMPARE(t.rows[3][1].toLongLong(), QDate(2026, 12, 31).toJulianDay() - 1721425);
}

void LegacyReaderTest::readsMemosOfEverySize()
{
    const QString db = dir_.filePath(QStringLiteral("woprosi.db"));
    const QString mb = dir_.filePath(QStringLiteral("woprosi.mb"));
    QString big;
    // At least 9000 one-byte characters, more than two blocks of 4096 bytes (8192), so the memo
    // has to span blocks.
    for (int i = 0; big.size() < 9000; ++i)
        big += QStringLiteral("{\\rtf1 Строка %1 вопроса\\par}\n").arg(i);
    // 15 characters repeated 20 times make 300 bytes: too long for the record, well short of one
    // memo block.
    const QString medium = QStringLiteral("Средний ответ, ").repeated(20);
    // The last 10 bytes of a memo field refer to the memo file and the rest holds text. Length 20
    // leaves 10 bytes, enough for the 7-letter question of the third row, while length 11 leaves
    // 1, so even a 2-letter answer goes to the memo file.
    fixture::WriteParadoxTable(db, mb, {{"Komu", pxfAlpha, 30}, {"Wopros", pxfFmtMemoBLOb, 20}, {"Otwet", pxfMemoBLOb, 11}},
                               {{QStringLiteral("Петров"), big, QStringLiteral("Да")},
                                {QStringLiteral("Сидоров"), medium, QVariant()},
                                {QVariant(), QStringLiteral("Коротко"), QStringLiteral("Нет, нельзя")}},
                               1251);
    QCOMPARE(QFileInfo(mb).size() % 4096, 0); // the size on which the library's memo reader breaks
    const LegacyTable t = ReadParadoxTable(db, mb, kLimits);
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(Text(t.rows[0][1], 1251), big); // several 4 KiB memo blocks
    QCOMPARE(Text(t.rows[0][2], 1251), QStringLiteral("Да"));
    QCOMPARE(Text(t.rows[1][1], 1251), medium);
    QVERIFY(t.rows[1][2].isNull());
    QVERIFY(t.rows[2][0].isNull());
    QCOMPARE(Text(t.rows[2][1], 1251), QStringLiteral("Коротко")); // kept in the record itself
    QCOMPARE(Text(t.rows[2][2], 1251), QStringLiteral("Нет, нельзя"));
}

// Each damage name needs its own branch in the test below; without one the table stays intact, is
// read, and the row fails. The reason is a fragment the error message must contain.
void LegacyReaderTest::refusesDamagedTablesInBoundedTime_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("looped block chain") << "loop" << "loops back to block";
    QTest::newRow("chain past the blocks") << "far" << "block chain names block";
    QTest::newRow("truncated file") << "truncate" << "past the end of the file";
    QTest::newRow("truncated header") << "header" << "ends inside its header";
    QTest::newRow("random bytes") << "random" << "damaged";
    QTest::newRow("empty file") << "empty" << "too short";
    QTest::newRow("encrypted") << "encrypted" << "encrypted";
    QTest::newRow("record count") << "count" << "data blocks hold";
    QTest::newRow("block fill") << "fill" << "impossible fill";
    QTest::newRow("field type") << "type" << "unknown type";
}

void LegacyReaderTest::refusesDamagedTablesInBoundedTime()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = WriteLongTable(dir.path(), 200);
    const int block = fixture::BlockSize(path);
    const int header = fixture::HeaderSize(path);
    const qint64 blocks = (QFileInfo(path).size() - header) / block;
    // The patches below touch blocks 2 and 3, and the loop needs a chain to turn back on. Even
    // with 4 KiB blocks, which hold 63 of these records, 200 records fill 4.
    QVERIFY(blocks >= 4);
    // Blocks are numbered from 1: with a 2048-byte header and 2048-byte blocks, block 3 starts at
    // 2048 + 2 * 2048 = 6144.
    auto blockAt = [&](int n) { return header + qint64(n - 1) * block; };
    if (damage == "loop") {
        // A block starts with the number of the next one, low byte first. The explicit length
        // keeps the zero byte, at which a plain C string would end.
        fixture::Patch(path, blockAt(3), QByteArray("\x02\x00", 2)); // block 3 -> block 2
    } else if (damage == "far") {
        // Bytes 00 70 read as 0x7000 = 28672, far more blocks than the file has.
        fixture::Patch(path, blockAt(2), QByteArray("\x00\x70", 2));
    } else if (damage == "truncate") {
        // Leaves 100 bytes of block 3 while the header still describes the full table.
        QFile::resize(path, blockAt(3) + 100);
    } else if (damage == "header") {
        QFile::resize(path, header / 2);
    } else if (damage == "random") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray noise(8192, '\0');
        // The fixed seed produces the same noise in every run, so a failure can be repeated.
        QRandomGenerator gen(20240229);
        for (char& c : noise)
            c = char(gen.bounded(256));
        f.write(noise);
    } else if (damage == "empty") {
        QFile::resize(path, 0);
    } else if (damage == "encrypted") {
        fixture::Patch(path, 0x5C, QByteArray("\x12\x34\x56\x78", 4));
    } else if (damage == "count") {
        // 0x012c is 300, while the blocks hold the 200 records written.
        fixture::Patch(path, 0x06, QByteArray("\x2c\x01\x00\x00", 4)); // 300
    } else if (damage == "fill") {
        // Bytes 4 and 5 of a block give the offset of its last record, so they must be a multiple
        // of the 64-byte record size; 1 is not.
        fixture::Patch(path, blockAt(2) + 4, QByteArray("\x01\x00", 2));
    } else if (damage == "type") {
        // This byte is the type of the first field.
        fixture::Patch(path, 0x78, QByteArray("\x33", 1));
    }
    QElapsedTimer clock;
    clock.start();
    try {
        ReadParadoxTable(path, QString(), kLimits);
        QFAIL("a damaged table was read");
    } catch (const EToolError& e) {
        // The message has to name the file as well as the reason, so an error raised for some
        // other cause does not pass.
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    // kLimits allows 5000 ms, so a table stopped only by the time limit would fail here.
    QVERIFY(clock.elapsed() < 3000);
}

void LegacyReaderTest::refusesDamagedMemoFile()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("woprosi.db"));
    const QString mb = dir.filePath(QStringLiteral("woprosi.mb"));
    fixture::WriteParadoxTable(db, mb, {{"Wopros", pxfMemoBLOb, 11}},
                               {{QString(5000, QLatin1Char('x'))}, {QStringLiteral("короткий вопрос")}}, 1251);
    // The intact bytes are saved before the first cut, as the later steps build on them.
    const QByteArray whole = [&] { QFile f(mb); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // Missing memo file.
    QVERIFY_THROWS_EXCEPTION(EToolError, ReadParadoxTable(db, QString(), kLimits));
    // Cut short: the long memo runs past the end.
    QFile::resize(mb, 4096 + 100);
    // Written out instead of using the macro because the message is checked too: it must name both
    // the memo file and the table.
    try {
        ReadParadoxTable(db, mb, kLimits);
        QFAIL("a truncated memo file was read");
    } catch (const EToolError& e) {
        QVERIFY2(e.Message().contains(mb) && e.Message().contains(db), qPrintable(e.Message()));
    }
    // A memo block overwritten with noise.
    QFile::resize(mb, 0);
    QByteArray broken = whole;
    // Overwrites the start of the first block after the header, where the block describes itself,
    // and leaves the memo text behind it alone.
    for (int i = 4096; i < 4096 + 16; ++i)
        broken[i] = char(0xA5);
    fixture::Patch(mb, 0, broken);
    QVERIFY_THROWS_EXCEPTION(EToolError, ReadParadoxTable(db, mb, kLimits));
    // Restored, it reads.
    fixture::Patch(mb, 0, whole);
    // Reading both rows again shows that the refusals came from the damage and not from the table
    // itself.
    QCOMPARE(ReadParadoxTable(db, mb, kLimits).rows.size(), 2);
}

// The callbacks have to run in a process of their own: one of them raises SIGSEGV, which would
// otherwise end the test program.
void LegacyReaderTest::watchdogEndsHangsAndCrashes()
{
    const BoundedLimits quick {300, 1 << 20, qint64(256) << 20};
    QElapsedTimer clock;
    clock.start();
    // pause() sleeps without using processor time, so only a limit on elapsed time can end this
    // run. The bound of 2000 ms leaves room above the limit of 300.
    BoundedRun hang = RunBounded([](int) {
        for (;;)
            pause();
        return 0;
    }, quick);
    QCOMPARE(hang.status, BoundedRun::Status::TimedOut);
    QVERIFY(clock.elapsed() < 2000);

    // Output sent before the crash must not make the run count as finished.
    BoundedRun crash = RunBounded([](int fd) {
        WriteAll(fd, "partial", 7);
        raise(SIGSEGV);
        return 0;
    }, quick);
    QCOMPARE(crash.status, BoundedRun::Status::Crashed);
    QCOMPARE(crash.signal, SIGSEGV);

    // The limit of 1 << 20 bytes is reached after 16 chunks of 65536. The loop ends by itself only
    // when WriteAll reports failure.
    BoundedRun flood = RunBounded([](int fd) {
        QByteArray chunk(65536, 'x');
        for (;;)
            if (!WriteAll(fd, chunk.constData(), size_t(chunk.size())))
                return 1;
    }, quick);
    QCOMPARE(flood.status, BoundedRun::Status::OutputTooLarge);

    // A nonzero exit code still counts as Finished; judging the code is left to the caller.
    BoundedRun ok = RunBounded([](int fd) {
        WriteAll(fd, "done", 4);
        return 7;
    }, quick);
    QCOMPARE(ok.status, BoundedRun::Status::Finished);
    QCOMPARE(ok.exitCode, 7);
    QCOMPARE(ok.output, QByteArray("done"));
}

std::unique_ptr<QObject> MakeLegacyReaderTests()
{
    return std::make_unique<LegacyReaderTest>();
}

#include "LegacyReaderTest.moc"
