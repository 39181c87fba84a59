/*
 * Describes the course's tables once and derives the rest from that list: creating them on either
 * engine, finding tables and date fields by name, checking a database for missing tables and
 * granting the student role its rights. A table added to the list is thus created, required by
 * IsComplete and made readable to students. Creation runs tables first, then indexes, then the
 * parts that differ by engine; the grants need the tables in place. Failed statements in creation
 * and grants raise EDatabaseError.
 */
#include "data/Schema.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Passwords.h"
#include "data/ServerGrading.h"
#include "data/UniqueCodes.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace schema {

namespace {

// Lets a name written as a file match its table: "Woprosi.DB" gives "Woprosi".
QString StripExtension(const QString& name)
{
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return name.left(name.size() - 3);
    return name;
}

// The server is settled by the first two tests, so the switch serves only the embedded store. Text
// and Memo share one type on both engines.
QString SqlType(FieldType t, db::Engine e)
{
    if (e == db::Engine::Server && t == FieldType::Integer)
        return QStringLiteral("integer");
    if (e == db::Engine::Server)
        return t == FieldType::Date ? QStringLiteral("date") : QStringLiteral("text");
    switch (t) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Text:
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// Every lookup the windows make: the sign-in by password, the joins of the sign-in,
// discipline, topic, lesson and journal queries.
const char* const kIndexes[][2] = {
    {"fio_student", "pas"},
    {"fio_student", "kod_student"},
    {"fio_student", "kod_gruppa"},
    {"spec", "kod_spec"},
    {"gruppa", "kod_gruppa"},
    {"gruppa", "kod_spec"},
    {"disciplina", "kod_disz"},
    {"spec_disc", "kod_spec"},
    {"spec_disc", "kod_disz"},
    {"tema", "kod_disz"},
    {"tema", "kod_tema"},
    {"urok", "kod_tema"},
    {"urok", "n_uroka"},
    {"urok", "kod_disz"},
    {"wid", "wid"},
    {"jurnal", "kod_student"},
    {"jurnal", "nn_uroka"},
};

// Indexes over several columns. The results report reads a group's journal rows by
// student, grade or none, lesson and date from the index alone.
const struct {
    const char* name;
    const char* table;
    // Every entry must fill all four places: CreateIn loops over the whole array, and an unused
    // place would give an empty column name.
    const char* columns[4];
} kCompositeIndexes[] = {
    {"ix_jurnal_report", "jurnal", {"kod_student", "otmetka", "nn_uroka", "data"}},
};

// Prefers the database's own message and falls back on Qt's text when that is empty. Within Create
// the exception leads to the rollback.
void Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        throw EDatabaseError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    }
}

QString Quoted(const QString& ident)
{
    QString s = ident;
    // A quote inside a name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

const QList<Table>& Tables()
{
    using F = FieldType;
    // Built on first use and never changed, so the pointers FindTable gives out stay valid while
    // the program runs.
    static const QList<Table> tables = {
        {QStringLiteral("fio_student"),
         {{QStringLiteral("kod_student"), F::Integer}, {QStringLiteral("fio"), F::Text},
          {QStringLiteral("kod_gruppa"), F::Integer}, {QStringLiteral("pas"), F::Text}}},
        {QStringLiteral("spec"), {{QStringLiteral("kod_spec"), F::Integer}, {QStringLiteral("spec"), F::Text}}},
        {QStringLiteral("gruppa"),
         {{QStringLiteral("kod_gruppa"), F::Integer}, {QStringLiteral("gruppa"), F::Text},
          {QStringLiteral("kod_spec"), F::Integer}}},
        {QStringLiteral("disciplina"),
         {{QStringLiteral("kod_disz"), F::Integer}, {QStringLiteral("Disziplina"), F::Text}}},
        {QStringLiteral("spec_disc"),
         {{QStringLiteral("kod_disz"), F::Integer}, {QStringLiteral("kod_spec"), F::Integer}}},
        {QStringLiteral("tema"),
         {{QStringLiteral("kod_tema"), F::Integer}, {QStringLiteral("Tema"), F::Text},
          {QStringLiteral("kod_disz"), F::Integer}}},
        {QStringLiteral("urok"),
         {{QStringLiteral("nn"), F::Integer}, {QStringLiteral("n_uroka"), F::Integer},
          {QStringLiteral("kod_tema"), F::Integer}, {QStringLiteral("kod_disz"), F::Integer},
          {QStringLiteral("wid"), F::Integer}, {QStringLiteral("Path_f"), F::Text},
          {QStringLiteral("kol_wo"), F::Integer}}},
        {QStringLiteral("wid"), {{QStringLiteral("wid"), F::Integer}, {QStringLiteral("wid_dejat"), F::Text}}},
        {QStringLiteral("jurnal"),
         {{QStringLiteral("kod_student"), F::Integer}, {QStringLiteral("data"), F::Date},
          {QStringLiteral("otmetka"), F::Integer}, {QStringLiteral("nn_uroka"), F::Integer}}},
        {QStringLiteral("Woprosi"),
         {{QStringLiteral("Komu"), F::Text}, {QStringLiteral("Ot_kogo"), F::Text},
          {QStringLiteral("Data"), F::Date}, {QStringLiteral("Wopros"), F::Memo},
          {QStringLiteral("Otwet"), F::Memo}}},
        {QStringLiteral("fio_uch"), {{QStringLiteral("fio_uch"), F::Text}}},
    };
    return tables;
}

// Blanks go before the extension, so " urok.db " finds urok. Returns null for an unknown name,
// which callers must check.
const Table* FindTable(const QString& name)
{
    const QString bare = StripExtension(name.trimmed());
    for (const Table& t : Tables())
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Gives the spelling used in the list, so "WOPROSI.db" becomes "Woprosi"; an unknown name gives an
// empty string.
QString TableNameOf(const QString& name)
{
    const Table* t = FindTable(name);
    return t ? t->name : QString();
}

bool IsDateField(const QString& table, const QString& field)
{
    const Table* t = FindTable(table);
    if (!t)
        return false;
    for (const Field& f : t->fields)
        if (f.type == FieldType::Date && f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// For when the table is not known: true if at least one table has a date field of this name, even
// if another table uses the name for something else.
bool IsDateFieldName(const QString& field)
{
    for (const Table& t : Tables())
        for (const Field& f : t.fields)
            if (f.type == FieldType::Date && f.name.compare(field, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

namespace {

// Server names are unquoted (folded to lower case), so hand-written SQL reads as the
// course's own: select fio from fio_student.
QString Name(const QString& ident, db::Engine e)
{
    // Path_f becomes path_f on the server, while SQLite gets it quoted with its case kept.
    // Unquoted names must be plain words that the server does not reserve.
    return e == db::Engine::Server ? ident.toLower() : Quoted(ident);
}

} // namespace

// All or nothing: both engines can roll back CREATE statements, so a failure halfway leaves no
// partial set of tables. CreateIn opens no transaction itself and suits a caller that already has
// one.
void Create(QSqlDatabase& db, bool withSalt)
{
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    try {
        CreateIn(db, withSalt);
    } catch (...) {
        // Catches every exception type, so the transaction is not left open, and passes the same
        // exception on.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
}

// The statements have no IF NOT EXISTS, so a table that is already there makes this throw.
void CreateIn(QSqlDatabase& db, bool withSalt)
{
    const db::Engine e = db::EngineOf(db);
    {
        for (const Table& t : Tables()) {
            QStringList cols;
            // SQLite rows have a row id without being asked; the server needs a real column for
            // it. Its bigserial type also creates the sequence that GrantStudentRights opens to
            // students.
            if (e == db::Engine::Server)
                cols << QStringLiteral("%1 bigserial primary key").arg(QLatin1String(RowKey));
            for (const Field& f : t.fields)
                cols << Name(f.name, e) + QLatin1Char(' ') + SqlType(f.type, e);
            Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Name(t.name, e), cols.join(QStringLiteral(", "))));
        }
        for (const auto& ix : kIndexes) {
            const QString table = QString::fromLatin1(ix[0]);
            const QString field = QString::fromLatin1(ix[1]);
            // The table is part of the index name, as in ix_tema_kod_disz, because index names
            // must differ across the schema and kod_disz is indexed in several tables.
            Exec(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                         .arg(Name(QStringLiteral("ix_%1_%2").arg(table, field), e), Name(table, e), Name(field, e)));
        }
        for (const auto& ix : kCompositeIndexes) {
            QStringList columns;
            // The order of the columns is kept, and it matters: an index serves best the searches
            // that fix its leading columns.
            for (const char* c : ix.columns)
                columns << Name(QString::fromLatin1(c), e);
            Exec(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                         .arg(Name(QString::fromLatin1(ix.name), e), Name(QString::fromLatin1(ix.table), e),
                              columns.join(QStringLiteral(", "))));
        }
        if (withSalt)
            PasswordHasher::InitStore(db);
        else
            PasswordHasher::CreateMetaTable(db);
        if (e != db::Engine::Server)
            CreateAnswersTable(db);
        // The server's own steps come last, when all tables and indexes above exist.
        if (e == db::Engine::Server) {
            CreateUniqueCodeIndexes(db);
            CreateServerGrading(db);
        }
    }
}

// The connection is not consulted, since the key has the same name on both engines.
QString WriteOrder(const QSqlDatabase&, const QString& alias)
{
    // SQLite's own row id; on the server the hidden serial column of the same name.
    return alias + QLatin1Char('.') + QLatin1String(RowKey);
}

// Both settings last only as long as the connection, so each new one needs this call. Results are
// ignored because a failure costs speed, not correctness.
void PrepareForLargeReads(QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery q(db);
    // Without these, every GROUP BY spills to a temporary file and the 2 MB default
    // cache rereads the journal's index from the file for each group.
    q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // A negative size counts in KiB: 65536 KiB is 64 MiB.
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
}

// Names come back as the database spells them. If the query fails the list is empty, and
// IsComplete then reports every table as missing.
QStringList PresentTables(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    QStringList present;
    const QString sql = db::EngineOf(db) == db::Engine::Server
                            ? QStringLiteral("select table_name from information_schema.tables "
                                             "where table_schema = current_schema()")
                            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
    if (q.exec(sql))
        while (q.next())
            present << q.value(0).toString();
    QStringList ours;
    // Foreign tables are dropped; the meta table is named separately because it is not in
    // Tables().
    for (const QString& p : present)
        if (FindTable(p) || p.compare(QLatin1String(MetaTable), Qt::CaseInsensitive) == 0)
            ours << p;
    return ours;
}

// For the server only, and after the tables are created. It can be run again: the role is made
// only when absent, and repeating a grant does no harm.
void GrantStudentRights(QSqlDatabase& db)
{
    const QString role = QLatin1String(StudentRole);
    // PostgreSQL has no IF NOT EXISTS for roles, hence the block that looks in pg_roles first.
    Exec(db, QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname = '%1') then "
                            "create role %1 nologin; end if; end $$")
                 .arg(role));
    QStringList readable;
    for (const Table& t : Tables())
        if (t.name != QLatin1String("fio_student"))
            readable << t.name.toLower();
    readable << QLatin1String(MetaTable);
    Exec(db, QStringLiteral("grant select on %1 to %2").arg(readable.join(QStringLiteral(", ")), role));
    // Every column of the students but the password hashes.
    Exec(db, QStringLiteral("grant select (%1, kod_student, fio, kod_gruppa) on fio_student to %2")
                 .arg(QLatin1String(RowKey), role));
    // The key column is left out, so students cannot choose its value; it comes from the sequence.
    Exec(db, QStringLiteral("grant insert (komu, ot_kogo, data, wopros, otwet), update (komu, ot_kogo, data, wopros, otwet) "
                            "on woprosi to %1")
                 .arg(role));
    // The key's default draws from this sequence with the rights of the inserting role, so without
    // this grant a student's insert would be refused.
    Exec(db, QStringLiteral("grant usage on sequence woprosi_%1_seq to %2").arg(QLatin1String(RowKey), role));
    GrantServerGrading(db);
}

void CheckCaseFolding(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // lower() follows the database's character type; under plain C it changes only ASCII letters
    // and both comparisons fail. Encoding and type are fetched in the same row for the message
    // below.
    if (!q.exec(QStringLiteral("select lower('Ё') = 'ё' and lower('ПЁТР') = 'пётр', "
                               "pg_encoding_to_char(encoding), datctype from pg_database "
                               "where datname = current_database()"))
        || !q.next())
        throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    if (!q.value(0).toBool())
        throw EDatabaseError(QCoreApplication::translate("Schema",
                                                         "The database does not fold Cyrillic case (encoding %1, ctype %2): "
                                                         "lower('Ё') is not 'ё', so filters and LIKE would miss names. Create it "
                                                         "with ENCODING 'UTF8' and LC_CTYPE 'C.UTF-8' or 'ru_RU.UTF-8' "
                                                         "(TEMPLATE template0)")
                                 .arg(q.value(1).toString(), q.value(2).toString()));
}

// missing may be null. Names are added to what the list already holds, and the loop goes on after
// the first gap so that all of them are reported.
bool IsComplete(const QSqlDatabase& db, QStringList* missing)
{
    const QStringList present = PresentTables(db);
    bool complete = true;
    for (const Table& t : Tables()) {
        const bool found = std::any_of(present.begin(), present.end(), [&](const QString& p) {
            // Case is ignored because the server stores the names in lower case: Woprosi is found
            // as woprosi.
            return p.compare(t.name, Qt::CaseInsensitive) == 0;
        });
        if (!found) {
            complete = false;
            if (missing)
                *missing << t.name;
        }
    }
    return complete;
}

} // namespace schema
