/*
 * Writes small Paradox tables through pxlib for tests and alters their bytes on request.
 * WriteCourseFolder passes the columns and rows of a table to WriteParadoxTable, which turns text
 * into code page bytes with Encode and inserts one record after another. Patch overwrites bytes of
 * a finished file, while BlockSize and HeaderSize read from it where its blocks lie, so a table
 * has to be written before it is measured or patched. The functions share nothing but the files on
 * disk. A failed conversion, creation, insert or patch ends the process through qFatal, so callers
 * get no error to check.
 */
#include "LegacyFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace fixture {

namespace {
void OnError(pxdoc_t*, int level, const char* message, void*)
{
    // Warnings are dropped. Other levels are only printed, and the return codes checked in
    // WriteParadoxTable decide whether to abort.
    if (level != PX_Warning)
        qWarning("pxlib: %s", message);
}
// Memory starts zeroed, so struct members that are not set read as 0. A request for 0 bytes
// becomes 1, because calloc may answer 0 with null, which looks like a failed allocation.
void* Alloc(pxdoc_t*, size_t n, const char*) { return calloc(1, n ? n : 1); }
void* Realloc(pxdoc_t*, void* p, size_t n, const char*) { return realloc(p, n); }
void Free(pxdoc_t*, void* p) { free(p); }

// Reads n bytes, lowest first; n is at most 4 and at + n must stay within b. Bytes 00 08 give 0 |
// 8 << 8 = 2048. The quint8 cast keeps a byte of 0x80 or more from being sign-extended over the
// higher bits.
quint32 Le(const QByteArray& b, int at, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
}
} // namespace

QByteArray Encode(const QString& text, int codepage)
{
    const QByteArray name = "CP" + QByteArray::number(codepage);
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        qFatal("no iconv for %s", name.constData());
    QByteArray in = text.toUtf8();
    // One iconv call must take the whole text. In a single-byte code page the result is no longer
    // than the UTF-8 input: two Cyrillic letters are 4 bytes in and 2 bytes out.
    QByteArray out(in.size() + 4, '\0');
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
        qFatal("text not representable in %s", name.constData());
    iconv_close(cd);
    // iconv has moved op past the last byte written, so the distance from the start is the encoded
    // length; the zero bytes behind it are cut off.
    out.resize(qsizetype(op - out.data()));
    return out;
}

// Values are matched to columns by position, and the column type, not the variant's, decides how a
// value is stored.
void WriteParadoxTable(const QString& dbPath, const QString& mbPath, const QList<PxColumn>& columns,
                       const QList<QVariantList>& rows, int codepage)
{
    QFile::remove(dbPath);
    if (!mbPath.isEmpty())
        QFile::remove(mbPath);
    pxdoc_t* doc = PX_new3(OnError, Alloc, Realloc, Free, nullptr);
    const int n = int(columns.size());
    // The array and the names come from the document's own allocator, as they are handed over to
    // PX_create_file; this function does not free them.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(n), "fields"));
    for (int i = 0; i < n; ++i) {
        fields[i].px_fname = PX_strdup(doc, columns[i].name.constData());
        fields[i].px_ftype = columns[i].type;
        fields[i].px_flen = columns[i].length;
        fields[i].px_fdc = 0;
    }
    const QByteArray path = QFile::encodeName(dbPath);
    // This type marks a table without a primary key and is stored as 2 in the header.
    if (PX_create_file(doc, fields, n, path.constData(), pxfFileTypNonIndexDB) < 0)
        qFatal("cannot create %s", path.constData());
    // Only labels the table with its code page; the text bytes must already match it, which is why
    // Encode gets the same number.
    PX_set_value(doc, "codepage", float(codepage));
    // The memo file has to be attached before the first insert, since memo values are written
    // there along with their record.
    if (!mbPath.isEmpty()) {
        const QByteArray mb = QFile::encodeName(mbPath);
        if (PX_set_blob_file(doc, mb.constData()) < 0)
            qFatal("cannot create %s", mb.constData());
    }
    // Text goes in as bytes of the code page; pxlib's own conversion is not used.
    QList<QByteArray> keep;
    for (const QVariantList& row : rows) {
        auto** values = static_cast<pxval_t**>(doc->malloc(doc, sizeof(pxval_t*) * size_t(n), "values"));
        for (int i = 0; i < n; ++i) {
            pxval_t* v;
            { MAKE_PXVAL(doc, v); }
            values[i] = v;
            // value(i) gives an invalid variant past the end of the row, so a row shorter than the
            // column list is filled up with NULLs.
            const QVariant& value = row.value(i);
            v->type = columns[i].type;
            if (!value.isValid() || value.isNull()) {
                v->isnull = 1;
                continue;
            }
            switch (columns[i].type) {
            case pxfAlpha:
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb:
            case pxfBLOb: {
                QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                           : Encode(value.toString(), codepage);
                if (columns[i].type == pxfAlpha)
                    bytes.truncate(columns[i].length); // longer text crashes the writer
                // pxlib gets a bare pointer, so the bytes must outlive the insert. Growing the
                // list moves the QByteArray objects but not their heap data, so earlier pointers
                // hold. The terminator is added to the kept copy and left out of len: two letters
                // give len 2 in a 3-byte buffer.
                keep.append(bytes);
                keep.last().append('\0');
                v->value.str.val = keep.last().data();
                v->value.str.len = int(bytes.size());
                break;
            }
            case pxfDate:
                // Paradox counts days with 0001-01-01 as day 1, whose Julian day is 1721426. For
                // 2003-09-01 this gives 2452884 - 1721425 = 731459.
                v->value.lval = long(value.toDate().toJulianDay() - 1721425);
                break;
            case pxfNumber:
            case pxfCurrency:
                v->value.dval = value.toDouble();
                break;
            default:
                v->value.lval = long(value.toLongLong());
                break;
            }
        }
        if (PX_insert_record(doc, values) < 0)
            qFatal("cannot insert into %s", path.constData());
        // The string bytes belong to keep, so only the value structs and the pointer array are
        // released here.
        for (int i = 0; i < n; ++i)
            FREE_PXVAL(doc, values[i]);
        doc->free(doc, values);
    }
    PX_close(doc);
    PX_delete(doc);
}

// ReadWrite keeps the bytes around the patch, where WriteOnly alone would truncate the file.
// Writing past the end makes the file longer, but nothing here makes it shorter.
void Patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset) || f.write(bytes) != bytes.size())
        qFatal("cannot patch %s", qPrintable(path));
}

// Byte 5 of the header holds the block size in KiB, so 2 means 2048 bytes. The file must exist and
// have at least 6 bytes.
int BlockSize(const QString& dbPath)
{
    QFile f(dbPath);
    f.open(QIODevice::ReadOnly);
    return int(quint8(f.read(6)[5])) * 1024;
}

// Bytes 2 and 3 hold the header length, low byte first; the first data block starts at that
// offset.
int HeaderSize(const QString& dbPath)
{
    QFile f(dbPath);
    f.open(QIODevice::ReadOnly);
    return int(Le(f.read(4), 2, 2));
}

// The folder must exist already. Rows refer to each other by code, so a code changed in one table
// has to be changed in the others too: lesson 1 names topic 1000, which names discipline 100.
QMap<QString, QString> WriteCourseFolder(const QString& dir, const CourseOptions& o)
{
    const int cp = o.codepage;
    QMap<QString, QString> files;
    auto table = [&](const QString& key, const QString& file, const QList<PxColumn>& cols,
                     const QList<QVariantList>& rows, const QString& memoFile = QString()) {
        WriteParadoxTable(dir + QLatin1Char('/') + file, memoFile.isEmpty() ? QString() : dir + QLatin1Char('/') + memoFile,
                          cols, rows, cp);
        files.insert(key, file);
    };

    table(QStringLiteral("spec"), QStringLiteral("Spec.db"),
          {{"kod_spec", pxfLong, 4}, {"spec", pxfAlpha, 60}},
          {{1, QStringLiteral("Программное обеспечение")}, {2, QStringLiteral("Бухгалтерский учёт")}});
    table(QStringLiteral("gruppa"), QStringLiteral("GRUPPA.DB"),
          {{"Kod_gruppa", pxfLong, 4}, {"Gruppa", pxfAlpha, 20}, {"kod_spec", pxfLong, 4}},
          {{10, QStringLiteral("ПО-11"), 1}, {20, QStringLiteral("БУ-21"), 2}});
    QList<QVariantList> students;
    // An empty password is turned into an invalid variant because in Qt 6 a QVariant holding an
    // empty QString is not null and would be stored as text.
    for (const LegacyStudent& s : o.students)
        students.append({s.kod, s.fio, s.group, s.password.isEmpty() ? QVariant() : QVariant(s.password)});
    table(QStringLiteral("fio_student"), QStringLiteral("FIO_STUDENT.DB"),
          {{"kod_student", pxfLong, 4}, {"fio", pxfAlpha, 50}, {"kod_gruppa", pxfLong, 4}, {"pas", pxfAlpha, 20}},
          students);
    // With sharedListTexts, disciplines 100 and 300 have the same text, so only the code tells
    // them apart.
    table(QStringLiteral("disciplina"), QStringLiteral("Disciplina.DB"),
          {{"Kod_disz", pxfLong, 4}, {"Disziplina", pxfAlpha, 80}},
          o.sharedListTexts ? QList<QVariantList>{{100, QStringLiteral("Информатика")}, {200, QStringLiteral("Экономика, \"теория\"")},
                                                  {300, QStringLiteral("Информатика")}}
                            : QList<QVariantList>{{100, QStringLiteral("Информатика")}, {200, QStringLiteral("Экономика, \"теория\"")}});
    table(QStringLiteral("spec_disc"), QStringLiteral("spec_disc.db"),
          {{"kod_disz", pxfLong, 4}, {"kod_spec", pxfLong, 4}},
          o.sharedListTexts ? QList<QVariantList>{{100, 1}, {200, 1}, {200, 2}, {300, 1}}
                            : QList<QVariantList>{{100, 1}, {200, 1}, {200, 2}});
    QList<QVariantList> topics{{1000, QStringLiteral("Алгоритмы"), 100}, {2000, QStringLiteral("Рынок\nи цены"), 200}};
    if (o.sharedListTexts)
        topics.append({3000, QStringLiteral("Алгоритмы"), 100});
    table(QStringLiteral("tema"), QStringLiteral("Tema.DB"),
          {{"Kod_tema", pxfLong, 4}, {"Tema", pxfAlpha, 80}, {"kod_disz", pxfLong, 4}}, topics);
    table(QStringLiteral("wid"), QStringLiteral("WID.db"),
          {{"wid", pxfShort, 2}, {"wid_dejat", pxfAlpha, 40}},
          {{1, QStringLiteral("Лекция")}, {8, QStringLiteral("Тест")}});
    table(QStringLiteral("urok"), QStringLiteral("urok.db"),
          {{"nn", pxfLong, 4}, {"n_uroka", pxfLong, 4}, {"kod_tema", pxfLong, 4}, {"kod_disz", pxfLong, 4},
           {"wid", pxfShort, 2}, {"Path_f", pxfAlpha, 100}, {"kol_wo", pxfShort, 2}},
          o.sharedListTexts
              ? QList<QVariantList>{{1, 1, 1000, 100, 1, QStringLiteral("lekcii\\algoritm.htm"), QVariant()},
                                    {2, 2, 2000, 200, 8, QStringLiteral("testy\\rynok"), 40},
                                    {3, 3, 1000, 100, 1, QStringLiteral("lekcii\\algoritm.htm"), QVariant()}}
              : QList<QVariantList>{{1, 1, 1000, 100, 1, QStringLiteral("lekcii\\algoritm.htm"), QVariant()},
                                    {2, 2, 2000, 200, 8, QStringLiteral("testy\\rynok"), 40}});
    QList<QVariantList> journal;
    // Even rows have no mark and belong to lesson 1, odd rows have mark 5 and lesson 2. The
    // default 3 rows give NULL, 5, NULL on three consecutive days.
    for (int i = 0; i < o.journalRows; ++i)
        journal.append({o.students.isEmpty() ? 1 : o.students.first().kod, QDate(2003, 9, 1).addDays(i),
                        i % 2 ? QVariant(4 + i % 2) : QVariant(), 1 + i % 2});
    table(QStringLiteral("jurnal"), QStringLiteral("Jurnal.DB"),
          {{"kod_student", pxfLong, 4}, {"data", pxfDate, 4}, {"otmetka", pxfShort, 2}, {"nn_uroka", pxfLong, 4}},
          journal);
    const QString rtf = o.questionRtf.isEmpty()
        ? QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 Когда зачёт?\\par}")
        : o.questionRtf;
    // Between them the two rows cover a memo with and without an answer, a leap day, and a NULL
    // sender and date. Length 11 leaves one byte for text in the record, so these memos go to the
    // .MB file.
    table(QStringLiteral("woprosi"), QStringLiteral("woprosi.db"),
          {{"Komu", pxfAlpha, 50}, {"Ot_kogo", pxfAlpha, 50}, {"Data", pxfDate, 4},
           {"Wopros", pxfFmtMemoBLOb, 11}, {"Otwet", pxfFmtMemoBLOb, 11}},
          {{QStringLiteral("Петров П.П."), QStringLiteral("Иванов И.И."), QDate(2004, 2, 29), rtf, QVariant()},
           {QStringLiteral("Петров П.П."), QVariant(), QVariant(), QStringLiteral("Можно пересдать?"),
            QStringLiteral("Да.")}},
          QStringLiteral("WOPROSI.MB"));
    table(QStringLiteral("fio_uch"), QStringLiteral("Fio_Uch.db"),
          {{"fio_uch", pxfAlpha, 50}}, {{QStringLiteral("Петров П.П.")}, {QStringLiteral("Сидорова А.А.")}});
    return files;
}

} // namespace fixture
