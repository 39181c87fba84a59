/*
 * Sets up and checks the part of the course server that hands out and grades tests. Sign-in or
 * uchebnik_bind leaves a token in the session setting uchebnik.token; the visit, start and hand-in
 * functions resolve it through uchebnik_bound_student, so they write rows for that student only.
 * CreateServerGrading must run before GrantServerGrading, whose grants name the functions it
 * makes. StoreKey supplies the key lines that the SQL grading reads, found by a folder name that
 * C++ and SQL must normalise alike. MissingOnServer runs the query from ServerSchemaSql and lets
 * ServerSchemaFrom sort the gaps into course and grading.
 */
#include "data/ServerGrading.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Statement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace schema {

namespace {

// Runs one statement without parameters and drops its result. The parameter is also called db, yet
// db::Exec still names the namespace, because lookup before :: ignores variables.
void Exec(QSqlDatabase& db, const QString& sql)
{
    db::Exec(db, sql);
}

// Returns the connection's current schema as a quoted identifier, ready to be pasted into SQL text
// that cannot take a bound parameter, such as ALTER FUNCTION ... SET.
QString CurrentSchema(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select current_schema()")) || !q.next())
        throw EDatabaseError(db::EngineText(q.lastError()));
    QString name = q.value(0).toString();
    // A quote inside an identifier is written twice: a schema named a"b comes back as "a""b".
    // Without the quotes, a name with capitals would be folded to lower case and miss its schema.
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The server's own tables of the trusted grades; the student role gets no right on them.
const char* const kTables[] = {
    // One key per test folder, its lines as the textbook reads them from otwet.txt.
    "create table if not exists kljuchi_testow (papka text primary key, stroki text[] not null)",
    // An attempt: the draw made on the server and, once graded, its right count and row.
    "create table if not exists popytki (kljuch text primary key, kod_student integer not null, "
    "nn_uroka integer not null, papka text not null, woprosy integer[] not null, "
    "nachata timestamptz not null default now(), werno integer, kod_zapisi bigint)",
    // Sign-in tokens, hashed, valid to the end of the day.
    "create table if not exists sessii (token_hash text primary key, kod_student integer not null, "
    "deistwuet_do timestamptz not null)",
    // The keys of visits written, so that a visit sent again is written once.
    "create table if not exists wizity (kljuch text primary key, kod_zapisi bigint)",
    // Sign-ins that found no student, per login role, address and time window.
    "create table if not exists wxody (rol text not null, adres text not null, nachalo timestamptz not null, "
    "chislo integer not null, primary key (rol, adres, nachalo))",
};

// Raised by the functions below with a text for the student (SQLSTATE class UC).
const char* const kFunctions[] = {
    "create or replace function uchebnik_key_folder(p text) returns text language sql immutable as "
    "$$ select lower(rtrim(replace(coalesce(p, ''), '/', '\\'), '\\')) $$",

    "create or replace function uchebnik_bound_student() returns integer language sql stable security definer as $$ "
    "select s.kod_student from sessii s where s.deistwuet_do > now() and s.token_hash = "
    "encode(sha256(convert_to(coalesce(current_setting('uchebnik.token', true), ''), 'UTF8')), 'hex') $$",

    "create or replace function uchebnik_sign_in(hash text) returns setof fio_student "
    "language plpgsql volatile security definer rows 1 as $$ "
    "#variable_conflict use_column\n"
    "declare lim integer; win integer; used integer; bucket timestamptz; kod integer; tok text; "
    "who text := session_user; addr text := coalesce(host(inet_client_addr()), 'local'); "
    "begin "
    "lim := coalesce((select m.\"value\"::integer from store_meta m where m.\"key\" = 'signin_limit'), 30); "
    "win := greatest(coalesce((select m.\"value\"::integer from store_meta m where m.\"key\" = 'signin_window'), 60), 1); "
    "bucket := to_timestamp(floor(extract(epoch from clock_timestamp()) / win) * win); "
    "select w.chislo into used from wxody w where w.rol = who and w.adres = addr and w.nachalo = bucket; "
    "if coalesce(used, 0) >= lim then "
    "raise exception using errcode = 'UC001', message = format('Слишком много неверных паролей с этого рабочего места. "
    "Повторите вход через %s с.', greatest(ceil(extract(epoch from bucket + make_interval(secs => win) - clock_timestamp()))::integer, 1)); "
    "end if; "
    "select f.kod_student into kod from fio_student f where f.pas = hash order by f.rowid limit 1; "
    "if not found then "
    "insert into wxody (rol, adres, nachalo, chislo) values (who, addr, bucket, 1) "
    "on conflict (rol, adres, nachalo) do update set chislo = wxody.chislo + 1; "
    "delete from wxody w where w.nachalo < bucket - interval '1 day'; "
    "return; "
    "end if; "
    "if kod is not null then "
    "tok := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''); "
    "delete from sessii s where s.deistwuet_do < now(); "
    "insert into sessii (token_hash, kod_student, deistwuet_do) values "
    "(encode(sha256(convert_to(tok, 'UTF8')), 'hex'), kod, date_trunc('day', now()) + interval '1 day'); "
    "perform set_config('uchebnik.token', tok, false); "
    "end if; "
    "return query select * from fio_student f where f.pas = hash; "
    "end $$",

    "create or replace function uchebnik_bind(token text) returns boolean language plpgsql volatile security definer as $$ "
    "begin "
    "if exists (select 1 from sessii s where s.deistwuet_do > now() and "
    "s.token_hash = encode(sha256(convert_to(coalesce(token, ''), 'UTF8')), 'hex')) then "
    "perform set_config('uchebnik.token', token, false); return true; "
    "end if; "
    "return false; "
    "end $$",

    "create or replace function uchebnik_visit(a_key text, a_student integer, a_date date, a_lesson integer) returns void "
    "language plpgsql volatile security definer as $$ "
    "#variable_conflict use_column\n"
    "declare s integer := uchebnik_bound_student(); zap bigint; "
    "begin "
    "if s is null then raise exception using errcode = 'UC002', "
    "message = 'Сервер не подтвердил вход в учебник: закройте учебник и войдите снова.'; end if; "
    "if a_student is distinct from s then raise exception using errcode = 'UC003', "
    "message = format('Запись для студента %s отклонена: в учебник вошёл студент %s.', coalesce(a_student::text, '(пусто)'), s); end if; "
    "insert into wizity (kljuch) values (a_key) on conflict do nothing; "
    "if not found then return; end if; "
    "insert into jurnal (kod_student, data, nn_uroka) values (s, a_date, a_lesson) returning rowid into zap; "
    "update wizity set kod_zapisi = zap where kljuch = a_key; "
    "end $$",

    "create or replace function uchebnik_start_attempt(a_lesson integer) returns table (attempt text, questions integer[]) "
    "language plpgsql volatile security definer as $$ "
    "#variable_conflict use_column\n"
    "declare s integer := uchebnik_bound_student(); pool integer; folder text; k text; draw integer[]; "
    "begin "
    "if s is null then raise exception using errcode = 'UC002', "
    "message = 'Сервер не подтвердил вход в учебник: закройте учебник и войдите снова.'; end if; "
    "select coalesce(u.kol_wo, 0), uchebnik_key_folder(u.path_f) into pool, folder from urok u "
    "where u.nn = a_lesson order by u.rowid limit 1; "
    "if not found then raise exception using errcode = 'UC004', message = format('Урока %s нет в курсе.', a_lesson); end if; "
    "if not exists (select 1 from kljuchi_testow t where t.papka = folder) then "
    "return query select cast(null as text), cast(null as integer[]); return; "
    "end if; "
    "draw := array(select floor(random() * greatest(pool, 0))::integer + 1 from generate_series(1, 25)); "
    "k := replace(gen_random_uuid()::text, '-', ''); "
    "insert into popytki (kljuch, kod_student, nn_uroka, papka, woprosy) values (k, s, a_lesson, folder, draw); "
    "return query select k, draw; "
    "end $$",

    "create or replace function uchebnik_hand_in(a_key text, a_choices integer[]) returns integer "
    "language plpgsql volatile security definer as $$ "
    "#variable_conflict use_column\n"
    "declare s integer := uchebnik_bound_student(); p popytki; lines text[]; c integer; ok integer; "
    "total integer := 0; zap bigint; "
    "begin "
    "if s is null then raise exception using errcode = 'UC002', "
    "message = 'Сервер не подтвердил вход в учебник: закройте учебник и войдите снова.'; end if; "
    "select * into p from popytki t where t.kljuch = a_key for update; "
    "if not found or p.kod_student <> s then raise exception using errcode = 'UC005', "
    "message = 'Эта попытка теста не принадлежит студенту, вошедшему в учебник.'; end if; "
    "if p.werno is not null then return p.werno; end if; "
    "select t.stroki into lines from kljuchi_testow t where t.papka = p.papka; "
    "if not found then raise exception using errcode = 'UC006', message = 'Ключ теста не загружен на сервер.'; end if; "
    "insert into jurnal (kod_student, data, otmetka, nn_uroka) values (s, current_date, 0, p.nn_uroka) returning rowid into zap; "
    "for i in 1..25 loop "
    "c := coalesce(a_choices[i], 0); if c < 0 or c > 5 then c := 0; end if; "
    "ok := case when c > 0 and strpos(coalesce(lines[p.woprosy[i]], ''), chr(64 + c)) > 0 then 1 else 0 end; "
    "total := total + ok; "
    "insert into otwety (kod_zapisi, nomer, wopros, wybor, werno) values (zap, i, p.woprosy[i], c, ok); "
    "end loop; "
    "update jurnal set otmetka = round(total * 5.0 / 25)::integer where rowid = zap; "
    "update popytki set werno = total, kod_zapisi = zap where kljuch = a_key; "
    "return total; "
    "end $$",
};

// The functions and their argument types, as GRANT and ALTER name them.
const char* const kDefinerFunctions[] = {
    "uchebnik_bound_student()", "uchebnik_sign_in(text)", "uchebnik_bind(text)",
    "uchebnik_visit(text, integer, date, integer)", "uchebnik_start_attempt(integer)",
    "uchebnik_hand_in(text, integer[])",
};
// Those the student role may call.
const char* const kStudentFunctions[] = {
    "uchebnik_sign_in(text)", "uchebnik_bind(text)", "uchebnik_visit(text, integer, date, integer)",
    "uchebnik_start_attempt(integer)", "uchebnik_hand_in(text, integer[])",
};

} // namespace

// Makes the table holding one row per answered question, tied to its journal row by kod_zapisi.
// Both branches can be repeated, but IF NOT EXISTS leaves an existing table as it is, so a column
// added here does not reach stores that already have the table.
void CreateAnswersTable(QSqlDatabase& db)
{
    if (db::EngineOf(db) == db::Engine::Server) {
        // PostgreSQL has no implicit row id, so the column is declared here; the SQLite table
        // below gets its own without a declaration.
        Exec(db, QStringLiteral("create table if not exists otwety (rowid bigserial primary key, kod_zapisi bigint not null, "
                                "nomer integer not null, wopros integer, wybor integer, werno integer)"));
        // A hand-in writes 25 rows under one kod_zapisi; the index finds them without reading the
        // whole table.
        Exec(db, QStringLiteral("create index if not exists ix_otwety_kod_zapisi on otwety (kod_zapisi)"));
        return;
    }
    Exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"otwety\" (\"kod_zapisi\" INTEGER, \"nomer\" INTEGER, "
                            "\"wopros\" INTEGER, \"wybor\" INTEGER, \"werno\" INTEGER)"));
    Exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS \"ix_otwety_kod_zapisi\" ON \"otwety\" (\"kod_zapisi\")"));
}

// Tells whether the answers table exists. A query that fails also gives false, so false alone does
// not prove that the table is absent.
bool HasAnswersTable(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // On the server, information_schema shows only tables the connected role owns or has some
    // right on, so the result depends on who is connected. The SQLite comparison is case-sensitive
    // and relies on the lower-case spelling used at creation.
    const QString sql = db::EngineOf(db) == db::Engine::Server
                            ? QStringLiteral("select count(*) from information_schema.tables where "
                                             "table_schema = current_schema() and table_name = 'otwety'")
                            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'otwety'");
    return q.exec(sql) && q.next() && q.value(0).toInt() > 0;
}

// Server only: creates the grading tables and functions, then sets the functions' search path and
// rights. It can be run again over an existing schema: tables are kept and functions replaced. A
// replacement cannot change a function's return type or argument names; such a change needs the
// old function dropped first.
void CreateServerGrading(QSqlDatabase& db)
{
    CreateAnswersTable(db);
    // Tables come before functions, since uchebnik_hand_in declares a variable of type popytki and
    // uchebnik_bound_student reads sessii, and both are resolved at creation. For the same reason
    // fio_student must already exist. In wxody failed sign-ins are counted per window: with the
    // default 60 seconds, epoch second 125 falls into the window starting at 120, and once 30
    // failures are counted further sign-ins are refused until 180.
    for (const char* t : kTables)
        Exec(db, QString::fromUtf8(t));
    // Array order matters: uchebnik_bound_student precedes the functions that call it. In
    // uchebnik_hand_in, choice 3 becomes chr(67), "C", and is right when the key line of the drawn
    // question contains that letter; a missing choice or one outside 1 to 5 counts as 0, not
    // answered. With 18 of 25 right the mark is round(18 * 5.0 / 25) = round(3.6) = 4. The attempt
    // row is locked while grading, so a repeated hand-in waits, then returns the stored count
    // instead of writing a second journal row.
    for (const char* f : kFunctions)
        Exec(db, QString::fromUtf8(f));
    // Fixed search paths: a caller's schema or temporary table cannot stand in for ours.
    const QString path = CurrentSchema(db);
    // This has to follow the creation step on every run, because CREATE OR REPLACE discards a
    // search_path set earlier. pg_temp is named last explicitly; left out, PostgreSQL would look
    // for tables there first.
    for (const char* f : kDefinerFunctions)
        Exec(db, QStringLiteral("alter function %1 set search_path = %2, pg_temp").arg(QLatin1String(f), path));
    // Handled apart because this helper is not SECURITY DEFINER and so is not in the list.
    Exec(db, QStringLiteral("alter function uchebnik_key_folder(text) set search_path = %1, pg_temp").arg(path));
    // PostgreSQL lets PUBLIC execute a new function by default, so without the revoke the grants
    // to the student role would restrict nothing.
    for (const char* f : kDefinerFunctions)
        Exec(db, QStringLiteral("revoke all on function %1 from public").arg(QLatin1String(f)));
    // uchebnik_start_attempt can still call the helper, since a SECURITY DEFINER function runs
    // with its owner's rights.
    Exec(db, QStringLiteral("revoke all on function uchebnik_key_folder(text) from public"));
}

// Gives the student role its calls and takes away direct journal inserts. The role and the
// functions must exist already, and a later GRANT of insert on jurnal would undo the revoke.
void GrantServerGrading(QSqlDatabase& db)
{
    const QString role = QLatin1String(StudentRole);
    // uchebnik_bound_student is left out of this list on purpose of need: only the other functions
    // call it, and they do so as their owner.
    for (const char* f : kStudentFunctions)
        Exec(db, QStringLiteral("grant execute on function %1 to %2").arg(QLatin1String(f), role));
    // Journal rows come only through the visit and grading functions.
    Exec(db, QStringLiteral("revoke insert on jurnal from %1").arg(role));
    // A serial column's sequence is named table_column_seq, so RowKey "rowid" gives
    // jurnal_rowid_seq. Renaming the key column changes the name needed here.
    Exec(db, QStringLiteral("revoke usage on sequence jurnal_%1_seq from %2").arg(QLatin1String(RowKey), role));
}

// Looks only at the grading gaps; missing course tables or columns do not make it false. The meta
// table is counted with grading, so its absence does.
bool HasServerGrading(const QSqlDatabase& db)
{
    return MissingOnServer(db).grading.isEmpty();
}

namespace {
// Makes an SQL string literal, doubling inner quotes: it's becomes 'it''s'. Backslashes are passed
// through unchanged.
QString Literal(const QString& s)
{
    QString quoted = s;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

// Builds one query that returns a row for each wanted object the server lacks, and no rows when
// nothing is missing. The wanted objects form a VALUES list joined to the catalogue. A column is
// reported only when its table exists, so a missing table gives one row rather than one per field.
// Views and foreign tables count as tables too.
QString ServerSchemaSql()
{
    // Every name is the program's own; nothing from outside reaches the text.
    QStringList wanted;
    // The list size before the append serves as the row number, 0, 1, 2 and so on, and the final
    // ORDER BY w.n returns gaps in the order they were asked for. All four values go into one
    // arg() call, so a percent sign in a value is not taken for a placeholder.
    const auto want = [&](const char* kind, const QString& rel, const QString& column) {
        wanted << QStringLiteral("(%1, %2, %3, %4)")
                      .arg(QString::number(wanted.size()), Literal(QLatin1String(kind)), Literal(rel),
                           column.isEmpty() ? QStringLiteral("null") : Literal(column));
    };
    // Catalogue names are compared exactly, hence the lower-casing, which matches how PostgreSQL
    // stores unquoted names.
    for (const Table& t : Tables()) {
        want("t", t.name.toLower(), QString());
        want("c", t.name.toLower(), QLatin1String(RowKey));
        for (const Field& f : t.fields)
            want("c", t.name.toLower(), f.name.toLower());
    }
    want("g", QLatin1String(MetaTable), QString());
    want("g", QLatin1String(AnswersTable), QString());
    // These repeat the names in kTables; a table added there must be added here or its absence
    // goes unnoticed. Only existence is checked for them, not their columns.
    for (const char* table : {"kljuchi_testow", "popytki", "sessii", "wizity", "wxody"})
        want("g", QLatin1String(table), QString());
    // to_regprocedure matches name and argument types and gives null for no match, so a function
    // with other arguments counts as missing. A differing body is not detected.
    for (const char* f : kDefinerFunctions)
        want("f", QLatin1String(f), QString());
    want("f", QStringLiteral("uchebnik_key_folder(text)"), QString());
    // Names compared as the catalogue's own type, so that its indexes find them.
    return QStringLiteral(
               "select w.kind, w.rel, w.col from (values %1) as w(n, kind, rel, col) "
               "left join pg_class c on c.relname = w.rel::name and c.relkind in ('r', 'p', 'v', 'm', 'f') "
               "and c.relnamespace = (select oid from pg_namespace where nspname = current_schema()) "
               "left join pg_attribute a on a.attrelid = c.oid and a.attname = w.col::name and a.attnum > 0 "
               "and not a.attisdropped "
               "where case when w.kind = 'f' then to_regprocedure(w.rel) is null "
               "when w.col is null then c.oid is null "
               "else c.oid is not null and a.attrelid is null end order by w.n")
        .arg(wanted.join(QStringLiteral(", ")));
}

// Expects an executed query not yet stepped, with the columns kind, rel and col in the order
// ServerSchemaSql selects them. It reads the rows to the end.
ServerSchemaGaps ServerSchemaFrom(QSqlQuery& q)
{
    ServerSchemaGaps gaps;
    int tablesMissing = 0;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString rel = q.value(1).toString();
        if (kind == QLatin1String("t")) {
            gaps.course << rel;
            // Counted separately because gaps.course also collects table.column entries, so its
            // length would not give the number of missing tables.
            ++tablesMissing;
        } else if (kind == QLatin1String("c")) {
            gaps.course << rel + QLatin1Char('.') + q.value(2).toString();
        } else {
            // Takes both remaining kinds, "g" for tables and "f" for functions; a function is
            // listed with its argument types.
            gaps.grading << rel;
        }
    }
    // Distinguishes a database with no course table at all from one where only some are missing.
    gaps.noCourse = tablesMissing == int(Tables().size());
    return gaps;
}

ServerSchemaGaps MissingOnServer(const QSqlDatabase& db)
{
    QSqlQuery q = db::Exec(db, ServerSchemaSql());
    return ServerSchemaFrom(q);
}

QString KeyFolder(const QString& pathF)
{
    QString f = pathF;
    f.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Removes every trailing backslash, as rtrim does in the SQL function.
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    return f.toLower();
}

// Saves or wholly replaces the key of one folder. Question n is graded against line n counted from
// 1, so the order of lines must be kept and no line may contain a line break, which would shift
// those after it. The key is read at hand-in, so replacing it also affects attempts already
// started. Until a folder has a key, uchebnik_start_attempt returns nulls and records no attempt.
void StoreKey(QSqlDatabase& db, const QString& pathF, const QStringList& lines)
{
    db::Exec(db,
             QStringLiteral("insert into kljuchi_testow (papka, stroki) values (?, string_to_array(?, E'\\n')) "
                            "on conflict (papka) do update set stroki = excluded.stroki"),
             {KeyFolder(pathF), lines.join(QLatin1Char('\n'))});
}

// Reads a key back; false means the folder has none. With a null `lines` it only tests for
// presence, and on false `lines` is left untouched.
bool StoredKey(const QSqlDatabase& db, const QString& pathF, QStringList* lines)
{
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("select cardinality(stroki), array_to_string(stroki, E'\\n', '') from kljuchi_testow "
                                          "where papka = ?"),
                           {KeyFolder(pathF)});
    if (!q.next())
        return false;
    // The stored count settles the empty case, since splitting an empty text would give one empty
    // line instead of none.
    if (lines)
        *lines = q.value(0).toInt() == 0 ? QStringList() : q.value(1).toString().split(QLatin1Char('\n'));
    return true;
}

} // namespace schema
