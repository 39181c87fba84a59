/*
 * Turns a folder of Paradox tables into a new store in three stages: locate, convert, write.
 * ImportCourse finds one .db file for each table of the schema, has a Converter bring its rows
 * into memory, and only then opens a StoreBuilder, hashes the student passwords, inserts the rows
 * and commits. Rows travel as Converted values in the order of the schema's fields, which is what
 * lets Insert bind them by position. What makes the import impossible raises EToolError; what it
 * can live with is gathered as warnings in the ImportReport.
 */
#include "legacy/LegacyImport.h"

#include "command/TestKeys.h"
#include "command/ListTexts.h"

#include "core/Paths.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Statement.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "legacy/Codepage.h"
#include "legacy/ParadoxReader.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace legacy;

namespace {

// Added to a Paradox day it gives the Julian day that QDate takes: day 719163 becomes 2440588,
// which is 1970-01-01.
constexpr qint64 kSdnOfDayZero = 1721425; // Paradox counts days from 0001-01-01 as day 1
// Used only when neither the options nor the table's header name a code page; ImportCourse then
// adds a warning.
constexpr int kDefaultCodepage = 1251;

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The legacy files of one table.
struct Located {
    // Points into the list that schema::Tables() gives, so that list must stay alive for the whole
    // import.
    const schema::Table* table = nullptr;
    QString db;
    QString mb;
};

// Pairs each table of the schema with its files, in the schema's order, which the later reading
// and inserting keep. Names are compared without regard to case, since the folder may come from a
// system that ignores it.
QList<Located> LocateTables(const QString& src)
{
    // Every name, folders, FIFOs, devices and links too: a table under such a name is
    // refused by the reading rule with its name, not taken as missing or read.
    const QStringList entries = QDir(src).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QList<Located> found;
    QStringList missing;
    for (const schema::Table& t : schema::Tables()) {
        const QString want = t.name + QStringLiteral(".db");
        QStringList matches;
        for (const QString& e : entries)
            if (e.compare(want, Qt::CaseInsensitive) == 0)
                matches << e;
        // Missing tables are collected rather than refused at once, so that one message can name
        // them all.
        if (matches.isEmpty()) {
            missing << want;
            continue;
        }
        // Possible where file names are case-sensitive: "UROK.DB" and "urok.db" can lie side by
        // side, and nothing tells which one is current.
        if (matches.size() > 1)
            throw EToolError(LegacyImport::tr("The folder \"%1\" holds table %2 more than once (%3); keep one of them.")
                                 .arg(Shown(src), want, matches.join(QStringLiteral(", "))));
        Located l;
        l.table = &t;
        l.db = QDir(src).filePath(matches.first());
        // The memo's name follows the .db file actually found, not the schema's name. A table
        // without a memo file keeps mb empty, and that empty path is handed to ReadParadoxTable.
        const QString memo = QFileInfo(matches.first()).completeBaseName() + QStringLiteral(".mb");
        for (const QString& e : entries)
            if (e.compare(memo, Qt::CaseInsensitive) == 0)
                l.mb = QDir(src).filePath(e);
        found.append(l);
    }
    if (missing.size() == 1)
        throw EToolError(LegacyImport::tr("The folder \"%1\" is not a complete course folder: table %2 is missing. "
                                          "Copy the whole course folder, with every .db and .mb file.")
                             .arg(Shown(src), missing.first()));
    if (!missing.isEmpty())
        throw EToolError(LegacyImport::tr("The folder \"%1\" is not a complete course folder: tables %2 are missing. "
                                          "Copy the whole course folder, with every .db and .mb file.")
                             .arg(Shown(src), missing.join(QStringLiteral(", "))));
    return found;
}

// A table read and converted to the store's fields, before anything is written.
struct Converted {
    const schema::Table* table = nullptr;
    QString file;
    // The code page really used for the text, after the option, the header and the default were
    // weighed.
    int codepage = 0;
    QList<QVector<QVariant>> rows; // in the order of table->fields
};

// Converts one legacy table to the store's fields: the constructor settles which column feeds
// which field, and Rows() then converts the values. It keeps references to the legacy table and
// the schema table, so both must outlive it.
class Converter {
public:
    Converter(const LegacyTable& legacy, const schema::Table& table, int codepage, QStringList& warnings)
        : legacy_(legacy), table_(table), decoder_(codepage), file_(QFileInfo(legacy.dbPath).fileName())
    {
        // Fields matched by name without regard to case; the store's fields the table lacks stay empty.
        QStringList unused;
        QVector<bool> used(legacy.layout.fields.size(), false);
        for (const schema::Field& f : table.fields) {
            // The first column whose name matches wins; a second column of the same name stays
            // unused and is reported below. -1 marks a store field with no column.
            int index = -1;
            for (int i = 0; i < legacy.layout.fields.size(); ++i)
                if (decoder_.Decode(legacy.layout.fields[i].name).trimmed().compare(f.name, Qt::CaseInsensitive) == 0) {
                    index = i;
                    break;
                }
            if (index >= 0)
                used[index] = true;
            map_.append(index);
        }
        // A table that lacks some fields is imported with warnings, but one that shares no field
        // at all is taken for the wrong file and stops the import.
        if (std::none_of(map_.begin(), map_.end(), [](int i) { return i >= 0; }))
            throw EToolError(LegacyImport::tr("Table \"%1\" has none of the fields of %2 (%3); is it the right file?")
                                 .arg(Shown(legacy.dbPath), table.name, FieldNames()));
        for (int i = 0; i < map_.size(); ++i)
            if (map_[i] < 0)
                warnings << LegacyImport::tr("table %1 has no field %2; it is left empty.").arg(file_, table.fields[i].name);
        // Legacy columns that no store field claimed are dropped, and named in one warning so that
        // the loss is visible.
        for (int i = 0; i < used.size(); ++i)
            if (!used[i])
                unused << decoder_.Decode(legacy.layout.fields[i].name);
        if (!unused.isEmpty())
            warnings << LegacyImport::tr("table %1: field %2 not used by the textbook, not imported.")
                            .arg(file_, unused.join(QStringLiteral(", ")));
    }

    QList<QVector<QVariant>> Rows()
    {
        QList<QVector<QVariant>> out;
        out.reserve(legacy_.rows.size());
        for (int r = 0; r < legacy_.rows.size(); ++r) {
            QVector<QVariant> row;
            row.reserve(map_.size());
            // With map_ {2, -1, 0} a row becomes column 2, null, column 0. Each row thus has
            // exactly one value per store field, as Insert needs for its placeholders.
            for (int i = 0; i < map_.size(); ++i)
                row.append(map_[i] < 0 ? QVariant() : Value(r, map_[i], table_.fields[i]));
            out.append(row);
        }
        return out;
    }

    // The count grows as text is decoded, so it is complete only after Rows(). Field names decoded
    // by the constructor count as well.
    qint64 BadBytes() const { return decoder_.BadBytes(); }

private:
    QString FieldNames() const
    {
        QStringList names;
        for (const schema::Field& f : table_.fields)
            names << f.name;
        return names.join(QStringLiteral(", "));
    }

    // Stops the import at a value that cannot be converted. Records are counted from 0 inside and
    // from 1 in the message. Since it never returns, the switch branches that call it need no
    // return value.
    [[noreturn]] void Refuse(int record, const PxField& field, const QString& why)
    {
        throw EToolError(LegacyImport::tr("Table \"%1\", record %2, field %3 (%4): %5.")
                             .arg(Shown(legacy_.dbPath))
                             .arg(record + 1)
                             .arg(decoder_.Decode(field.name), PxTypeName(field.type), why));
    }

    QVariant Value(int record, int column, const schema::Field& target)
    {
        const QVariant& v = legacy_.rows[record][column];
        // A null stays null whatever the types are, so the conversions below need not handle it.
        if (v.isNull())
            return QVariant();
        const PxField& f = legacy_.layout.fields[column];
        // The store's type picks the conversion, and the legacy type is then handled inside it; a
        // number column can therefore feed a text field.
        switch (target.type) {
        case schema::FieldType::Integer:
            return Integer(record, f, v);
        case schema::FieldType::Date:
            return Date(record, f, v);
        case schema::FieldType::Text:
        case schema::FieldType::Memo:
            return Text(f, v);
        }
        return QVariant();
    }

    QVariant Integer(int record, const PxField& f, const QVariant& v)
    {
        switch (f.type) {
        case PxType::Short:
        case PxType::Long:
        case PxType::AutoInc:
        case PxType::Logical:
            return v.toLongLong();
        case PxType::Number:
        case PxType::Currency: {
            const double d = v.toDouble();
            // Below 9.0e15 a double still holds every whole number exactly, so the cast loses
            // nothing. 3.0 becomes 3, while 3.5, infinity and NaN are refused; NaN fails the first
            // test because it is unequal even to itself.
            if (std::trunc(d) != d || std::fabs(d) > 9.0e15)
                Refuse(record, f, LegacyImport::tr("%1 is not a whole number").arg(d));
            return qint64(d);
        }
        case PxType::Alpha:
        case PxType::Bcd: {
            // These types arrive as bytes and are parsed as text: " 42 " gives 42, blanks give
            // null, and "4a" is refused.
            const QString text = decoder_.Decode(v.toByteArray()).trimmed();
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (!ok)
                Refuse(record, f, LegacyImport::tr("\"%1\" is not a whole number").arg(text));
            return n;
        }
        default:
            Refuse(record, f, LegacyImport::tr("the textbook needs a whole number here"));
        }
    }

    QVariant Date(int record, const PxField& f, const QVariant& v)
    {
        QDate d;
        switch (f.type) {
        case PxType::Date:
            d = QDate::fromJulianDay(v.toLongLong() + kSdnOfDayZero);
            break;
        case PxType::Timestamp:
            // The value counts milliseconds, and floor drops the time of day: 62135726400000 /
            // 86400000 is 719163.5, so day 719163, which is 1970-01-01.
            d = QDate::fromJulianDay(qint64(std::floor(v.toDouble() / 86400000.0)) + kSdnOfDayZero);
            break;
        case PxType::Alpha: {
            const QString text = decoder_.Decode(v.toByteArray()).trimmed();
            if (text.isEmpty())
                return QVariant();
            // The dotted form is tried first, then the ISO form: "05.03.1999" and "1999-03-05"
            // both end as "1999-03-05". Text that is only blanks has already become null.
            d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid())
                Refuse(record, f, LegacyImport::tr("\"%1\" is not a date (DD.MM.YYYY)").arg(text));
            break;
        }
        default:
            Refuse(record, f, LegacyImport::tr("the textbook needs a date here"));
        }
        // Catches the day numbers of the first two cases, which are not checked where they are
        // converted.
        if (!d.isValid())
            Refuse(record, f, LegacyImport::tr("the value is not a valid date"));
        return d.toString(Qt::ISODate);
    }

    QVariant Text(const PxField& f, const QVariant& v)
    {
        switch (f.type) {
        case PxType::Number:
        case PxType::Currency:
            // A double keeps 15 significant digits reliably; asking for more would bring out
            // rounding noise, such as 0.10000000000000001 for 0.1.
            return QString::number(v.toDouble(), 'g', 15);
        case PxType::Short:
        case PxType::Long:
        case PxType::AutoInc:
        case PxType::Logical:
            return QString::number(v.toLongLong());
        case PxType::Date:
            return QDate::fromJulianDay(v.toLongLong() + kSdnOfDayZero).toString(Qt::ISODate);
        default: {
            // Memos are kept as they are (rich text stays RTF), only converted to Unicode.
            const QString text = decoder_.Decode(v.toByteArray());
            // Empty text is stored as null, so the store does not hold two kinds of empty value
            // from this path.
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        }
    }

    const LegacyTable& legacy_;
    const schema::Table& table_;
    CodepageDecoder decoder_;
    QString file_;
    // One entry per store field, in the schema's order: the index of its legacy column, or -1.
    QVector<int> map_;
};

// Returns -1 for an unknown name. The callers use the result as an index without testing it, so
// the names they pass must be in the schema.
int FieldIndex(const schema::Table& t, const QString& name)
{
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Hashes every password in place: Argon2id is slow by design, so the work is spread
// over the processor's cores.
void HashPasswords(Converted& students, const PasswordHasher& hasher, ImportReport& report)
{
    const int pas = FieldIndex(*students.table, QStringLiteral("pas"));
    const int kod = FieldIndex(*students.table, QStringLiteral("kod_student"));
    QHash<QString, QStringList> byPassword;
    std::vector<int> work;
    for (int r = 0; r < students.rows.size(); ++r) {
        QVariant& v = students.rows[r][pas];
        // Null and empty passwords are both stored as null and are not hashed; only the other rows
        // enter work.
        if (v.isNull() || v.toString().isEmpty()) {
            v = QVariant();
            ++report.studentsWithoutPassword;
            continue;
        }
        // Groups the students by clear password, which has to happen before the hashes replace
        // those passwords in the rows.
        byPassword[v.toString()] << students.rows[r][kod].toString();
        work.push_back(r);
    }
    for (auto it = byPassword.cbegin(); it != byPassword.cend(); ++it)
        if (it.value().size() > 1)
            report.warnings << LegacyImport::tr("students %1 share one password; the sign-in finds the first of "
                                                "them only. Give them their own with \"uchebnik-admin passwd\".")
                                   .arg(it.value().join(QStringLiteral(", ")));
    // The keys are clear passwords and are not needed once the warnings are written.
    byPassword.clear();

    // Slot i belongs to work[i]. Each worker writes only the slots it drew, so the vector needs no
    // lock, and the rows are only read until the threads have been joined.
    std::vector<QString> hashes(work.size());
    std::atomic<size_t> next {0};
    std::atomic<bool> failed {false};
    QString failure;
    auto worker = [&] {
        // next++ is atomic and hands out each index once, whichever thread asks. After a failure
        // the workers finish the hash in hand and draw no more.
        for (size_t i = next++; i < work.size() && !failed; i = next++) {
            try {
                hashes[i] = hasher.Hash(students.rows[work[i]][pas].toString());
            } catch (const Exception& e) {
                // exchange returns the old value, so only the first thread to fail writes failure.
                // It is read after the joins, when no other thread can touch it.
                if (!failed.exchange(true))
                    failure = e.Message();
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1
    // and caps the pool at 8.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: with 8 threads allowed and 3
    // passwords, 2 threads are started. With no passwords none is started, and worker() returns at
    // once.
    for (size_t t = 1; t < std::min(threads, work.size()); ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failed)
        throw EToolError(LegacyImport::tr("The passwords could not be hashed: %1.").arg(failure));
    // The hashes replace the passwords only after every one has succeeded.
    for (size_t i = 0; i < work.size(); ++i)
        students.rows[work[i]][pas] = hashes[i];
    report.passwordsHashed = int(work.size());
}

// Makes an SQL identifier: inner quotes are doubled, so a"b becomes "a""b".
QString Quoted(const QString& ident)
{
    QString s = ident;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Writes one converted table. The column list is built from the same fields, in the same order, as
// Converter::Rows() used, so the values match their placeholders by position.
void Insert(QSqlDatabase& db, const Converted& c)
{
    QStringList cols, marks;
    for (const schema::Field& f : c.table->fields) {
        cols << Quoted(f.name);
        marks << QStringLiteral("?");
    }
    const QString what = LegacyImport::tr("Cannot write table %1").arg(c.table->name);
    // Prepared once and run again for each row, with the values bound instead of written into the
    // SQL.
    QSqlQuery q = db::Prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(Quoted(c.table->name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                              db::Rows::Any, what);
    for (const QVector<QVariant>& row : c.rows)
        db::Run(q, QVariantList(row.begin(), row.end()), what);
}

// Counts the lessons whose path leads to nothing usable under src. The result only feeds a
// warning, because the rows are imported either way.
int MissingLessonFiles(const Converted& lessons, const QString& src)
{
    const int path = FieldIndex(*lessons.table, QStringLiteral("Path_f"));
    const int kind = FieldIndex(*lessons.table, QStringLiteral("wid"));
    int missing = 0;
    for (const QVector<QVariant>& row : lessons.rows) {
        const QString relative = row[path].toString();
        if (relative.isEmpty())
            continue;
        const QString local = paths::LocalPath(QDir(src).absolutePath() + QLatin1Char('\\') + relative);
        const bool test = row[kind].toInt() == 8; // a test names its folder
        // The kind of entry matters, not just its existence: a folder where a lesson file is
        // expected counts as missing, and so does a file where a test folder is expected.
        if (test ? !QFileInfo(local).isDir() : !QFileInfo(local).isFile())
            ++missing;
    }
    return missing;
}

} // namespace

ImportReport ImportCourse(const QString& src, const QString& dir, const ImportOptions& options)
{
    const QFileInfo srcInfo(src);
    if (!srcInfo.isDir())
        throw EToolError(LegacyImport::tr("The course folder \"%1\" does not exist or is not a folder; give the "
                                          "folder that holds the .db tables.")
                             .arg(Shown(src)));
    // Checked once before any table is read; in the loop below only code pages named by headers
    // still need this test.
    if (options.codepage != 0 && !CodepageDecoder::IsSupported(options.codepage))
        throw EToolError(LegacyImport::tr("Code page %1 is not known to this system; give one such as 1251 or 866.")
                             .arg(options.codepage));
    // Applies only to a store in DIR; an import into a server database skips it.
    if (options.server.isEmpty())
        EnsureNoStore(dir);

    ImportReport report;
    const QList<Located> located = LocateTables(src);

    // Everything is read and converted first, so that no store is started for a folder
    // that cannot be imported whole.
    std::vector<Converted> converted;
    for (const Located& l : located) {
        const LegacyTable legacy = ReadParadoxTable(l.db, l.mb, options.limits);
        int codepage = options.codepage;
        const QString file = QFileInfo(l.db).fileName();
        // The option wins over the header, and the header over the default. With no option, a
        // header naming 866 gives 866, and a header giving 0 leads to 1251 and a warning.
        if (codepage == 0) {
            codepage = legacy.layout.codepage;
            if (codepage == 0) {
                codepage = kDefaultCodepage;
                report.warnings << LegacyImport::tr("table %1 names no code page; its text was read as %2 "
                                                    "(give --codepage if that is wrong).")
                                       .arg(file)
                                       .arg(codepage);
            } else if (!CodepageDecoder::IsSupported(codepage)) {
                throw EToolError(LegacyImport::tr("Table \"%1\" names code page %2, which this system cannot convert; "
                                                  "give the right one with --codepage.")
                                     .arg(Shown(l.db))
                                     .arg(codepage));
            }
        }
        Converter converter(legacy, *l.table, codepage, report.warnings);
        Converted c;
        c.table = l.table;
        c.file = file;
        c.codepage = codepage;
        // Must come before BadBytes() is asked, since converting the rows is what finds most of
        // the text. The legacy table, which the converter refers to, lives until the end of this
        // pass.
        c.rows = converter.Rows();
        if (converter.BadBytes() > 0)
            report.warnings << LegacyImport::tr("table %1: %n bytes are not text of code page %2 and were replaced "
                                                "by \uFFFD (give --codepage if the code page is wrong).",
                                                nullptr, int(qMin<qint64>(converter.BadBytes(), INT_MAX)))
                                   .arg(file)
                                   .arg(codepage);
        converted.push_back(std::move(c));
    }

    // The first step that may write. A table that cannot be read or converted has already thrown
    // by now.
    StoreBuilder store(dir, options.server);
    {
        QSqlDatabase db = store.Db();
        // The hasher is made from the open store, so hashing has to wait until here and cannot be
        // part of the conversion.
        const PasswordHasher hasher = PasswordHasher::ForStore(db);
        // Runs before the insert loop, so that the rows going into the database carry hashes
        // instead of clear passwords.
        for (Converted& c : converted)
            if (c.table->name == QLatin1String("fio_student"))
                HashPasswords(c, hasher, report);
        for (const Converted& c : converted)
            Insert(db, c);
        // Searches the database itself, so it has to follow the inserts.
        for (const SharedListText& shared : ListTexts::Find(db))
            report.warnings << LegacyImport::tr("%1: the other can never be opened; \"uchebnik-admin check\" tells "
                                                "how to tell them apart.")
                                   .arg(ListTexts::Describe(shared));
    }
    for (const Converted& c : converted) {
        report.tables.append({c.table->name, c.file, int(c.rows.size()), c.codepage});
        // Only the lesson table names files on disk, so it alone is compared with the source
        // folder.
        if (c.table->name == QLatin1String("urok")) {
            const int missing = MissingLessonFiles(c, src);
            if (missing > 0)
                report.warnings << LegacyImport::tr("%n lessons name a file or test folder that is not in \"%1\".",
                                                    nullptr, missing)
                                       .arg(Shown(src));
        }
    }
    // On a classroom server the keys go where students cannot read them.
    if (store.IsServer()) {
        // A fresh handle, because the earlier one ended with its block; this one too is gone
        // before Commit() is called.
        QSqlDatabase db = store.Db();
        const TestKeys::Outcome keys = TestKeys::LoadAll(db, src);
        report.warnings << keys.missing;
        if (!keys.loaded.isEmpty())
            report.warnings << LegacyImport::tr("%n answer keys were loaded into the server; their otwet.txt files are "
                                                "still in \"%1\", where students can read them: \"uchebnik-admin key "
                                                "load\" with --remove deletes them.",
                                                nullptr, int(keys.loaded.size()))
                                   .arg(Shown(src));
    }
    // Comes last: an exception in an earlier step leaves the function without a commit.
    report.storePath = store.Commit();
    return report;
}
