/*
 * Fills an empty store with made-up school data for benchmarks, on the server engine or on SQLite.
 * FillSchoolStore numbers from 1 and draws mostly on the recursive query of Numbers; the two
 * report fills number from 0 and read a temporary table n that Counter makes. Links between tables
 * come from arithmetic on the counter, so they hold only while the formulas agree.
 * FillReportAnswers reads the graded journal rows and so comes after FillReportSchool. Planner
 * statistics are gathered after the commit.
 */
#include "bench/SchoolStore.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Passwords.h"
#include "data/Session.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {

// Without binds the text goes straight to exec; with them it is prepared and the values fill the
// placeholders in list order. The error keeps 200 characters of SQL, since one student batch holds
// up to 1000 rows.
void Exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    const bool ok = binds.isEmpty() ? q.exec(sql) : (q.prepare(sql) && [&] {
        for (const QVariant& b : binds)
            q.addBindValue(b);
        return q.exec();
    }());
    if (!ok)
        throw EDatabaseError(QStringLiteral("%1 [%2]").arg(db::EngineText(q.lastError()), sql.left(200)));
}

// 1..n as a recursive common table expression: both engines read it.
QString Numbers(qint64 n)
{
    // The cast makes i 64-bit on the server, which the journal needs: 2 000 000 * 104729 is far
    // beyond 32 bits. Row 1 comes out even when n is 0.
    return QStringLiteral("with recursive n(i) as (select cast(1 as bigint) union all select i + 1 from n where i < %1) ").arg(n);
}

} // namespace

QString SchoolPassword(int kodStudent)
{
    return QStringLiteral("parol%1").arg(kodStudent);
}

// Journal row i goes to student 1 + (i * 7919) % students. As 7919 shares no factor with 20 000, a
// student's rows lie 20 000 apart: rows 1 and 20 001 both belong to student 7920. Row 3 gets grade
// 2 + 3 % 4 = 5; rows not divisible by 3 have none.
void FillSchoolStore(QSqlDatabase& db, const SchoolScale& s)
{
    const bool server = db::EngineOf(db) == db::Engine::Server;
    const PasswordHasher hasher = PasswordHasher::ForStore(db);
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    const QString cat = QStringLiteral("'%1' || i");
    Exec(db, Numbers(s.specialities) + QStringLiteral("insert into spec (kod_spec, spec) select i, %1 from n")
                                           .arg(cat.arg(QStringLiteral("Специальность "))));
    // The space after the modulo sign matters: arg() would take a percent sign directly before a
    // digit for a place marker.
    Exec(db, Numbers(s.groups) + QStringLiteral("insert into gruppa (kod_gruppa, gruppa, kod_spec) select i, %1, %2 from n")
                                     .arg(cat.arg(QStringLiteral("Группа ")))
                                     .arg(QStringLiteral("1 + (i % %1)").arg(s.specialities)));
    // Random hashes for most students; real ones for the first few.
    QStringList values;
    for (int k = 1; k <= s.students; ++k) {
        QString hash;
        if (k <= kRealPasswords) {
            hash = hasher.Hash(SchoolPassword(k));
        } else {
            QByteArray bytes(32, Qt::Uninitialized);
            // Eight 32-bit values fill the 32 bytes, which become 64 hexadecimal digits.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
            hash = QString::fromLatin1(bytes.toHex());
        }
        values << QStringLiteral("(%1, 'Студент %1', %2, '%3')").arg(k).arg(1 + k % s.groups).arg(hash);
        // The test on the last student sends a final batch shorter than 1000.
        if (values.size() == 1000 || k == s.students) {
            Exec(db, QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values ") + values.join(QLatin1Char(',')));
            values.clear();
        }
    }
    Exec(db, Numbers(s.disciplines) + QStringLiteral("insert into disciplina (kod_disz, Disziplina) select i, %1 from n")
                                          .arg(cat.arg(QStringLiteral("Дисциплина "))));
    // Every speciality learns every discipline whose code it divides into evenly.
    Exec(db, Numbers(s.disciplines * s.specialities)
                 + QStringLiteral("insert into spec_disc (kod_disz, kod_spec) select 1 + (i - 1) / %1, 1 + (i - 1) % %1 from n")
                       .arg(s.specialities));
    const int topics = s.disciplines * s.topicsPerDiscipline;
    Exec(db, Numbers(topics) + QStringLiteral("insert into tema (kod_tema, Tema, kod_disz) select i, %1, 1 + (i - 1) / %2 from n")
                                   .arg(cat.arg(QStringLiteral("Тема ")))
                                   .arg(s.topicsPerDiscipline));
    Exec(db, QStringLiteral("insert into wid (wid, wid_dejat) values (1, 'Лекция'), (3, 'Справочный материал'), "
                            "(5, 'Видеоурок'), (6, 'Аудиоурок'), (8, 'Тест')"));
    const int lessons = topics * s.lessonsPerTopic;
    // With the default scale lesson 101 gets topic 11 and discipline 2, the same discipline topic
    // 11 was given above. The case picks only kinds just inserted in wid.
    Exec(db, Numbers(lessons)
                 + QStringLiteral("insert into urok (nn, n_uroka, kod_tema, kod_disz, wid, Path_f, kol_wo) "
                                  "select i, i, 1 + (i - 1) / %1, 1 + (i - 1) / %2, "
                                  "case i % 5 when 0 then 1 when 1 then 3 when 2 then 5 when 3 then 6 else 8 end, "
                                  "'lessons\\\\' || i || '.htm', 30 from n")
                       .arg(s.lessonsPerTopic)
                       .arg(s.lessonsPerTopic * s.topicsPerDiscipline));
    // The server adds a 32-bit integer to a date, hence the cast of the 64-bit i; SQLite takes the
    // offset as text.
    const QString day = server ? QStringLiteral("date '2025-09-01' + cast(i % 270 as integer)")
                               : QStringLiteral("date('2025-09-01', '+' || (i % 270) || ' days')");
    // Student and lesson spread so that one student's rows are scattered over the table.
    Exec(db, Numbers(s.journalRows)
                 + QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) "
                                  "select 1 + (i * 7919) % %1, %2, case when i % 3 = 0 then 2 + i % 4 end, 1 + (i * 104729) % %3 from n")
                       .arg(s.students)
                       .arg(day)
                       .arg(lessons));
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
    QSqlQuery analyze(db);
    analyze.exec(server ? QStringLiteral("analyze") : QStringLiteral("ANALYZE"));
}

namespace {

// 0..n-1 in the temporary table n(x), made on the engine's side.
void Counter(QSqlDatabase& db, qint64 n)
{
    if (db::EngineOf(db) == db::Engine::Server) {
        Exec(db, QStringLiteral("create temp table if not exists n as select generate_series(0, %1) as x").arg(n - 1));
        return;
    }
    // As integer primary key, x is the table's own row key, so a filter such as x < 20 reads only
    // the first rows.
    Exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS n(x INTEGER PRIMARY KEY)"));
    Exec(db, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                            "INSERT INTO n SELECT x FROM c")
                 .arg(n - 1));
}

// The parentheses around days are needed: in SQLite || binds tighter than % and +, so without them
// the joining would come before the arithmetic.
QString DayAfterStart(const QSqlDatabase& db, const QString& days)
{
    return db::EngineOf(db) == db::Engine::Server ? QStringLiteral("date '2025-09-01' + (%1)").arg(days)
                                                  : QStringLiteral("date('2025-09-01', '+' || (%1) || ' days')").arg(days);
}

} // namespace

// Journal row x = 20002 shows how the formulas meet: s = 2 and k = 1 give l = 9, discipline 1,
// topic 5 and lesson 59, with grade (14 + 31) % 6 = 3. Student 2 is in group 0 of speciality 0,
// which has disciplines 0 to 9.
void FillReportSchool(QSqlDatabase& db)
{
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    Counter(db, 2000000);
    Exec(db, QStringLiteral("insert into spec (kod_spec, spec) select x, 'Специальность ' || x from n where x < 20"));
    Exec(db, QStringLiteral("insert into gruppa (kod_gruppa, gruppa, kod_spec) select x, 'Г-' || x, x % 20 from n where x < 800"));
    Exec(db, QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa) select x, 'Студент ' || x, x / 25 from n where x < 20000"));
    Exec(db, QStringLiteral("insert into disciplina (kod_disz, Disziplina) select x, 'Дисциплина ' || x from n where x < 200"));
    Exec(db, QStringLiteral("insert into spec_disc (kod_disz, kod_spec) select x, x / 10 from n where x < 200"));
    Exec(db, QStringLiteral("insert into tema (kod_tema, Tema, kod_disz) select x, 'Тема ' || x, x / 5 from n where x < 1000"));
    Exec(db, QStringLiteral("insert into wid (wid, wid_dejat) select x, 'Вид ' || x from n where x between 1 and 8"));
    // A last digit of 9 marks a test with 30 questions, and the journal grades the rows whose l is
    // 9, so the two rules must change together. Lesson 59 is the test of topic 5 in discipline 1.
    Exec(db, QStringLiteral("insert into urok (nn, n_uroka, kod_tema, kod_disz, wid, Path_f, kol_wo) "
                            "select x, x, x / 10, x / 50, case when x % 10 = 9 then 8 else 1 + x % 6 end, "
                            "'urok\\' || x || '.htm', case when x % 10 = 9 then 30 end from n where x < 10000"));
    // s = x % 20000, k = x / 20000; discipline (s / 25 % 20) * 10 + k % 10, topic of it
    // (k / 10) % 5, lesson of the topic (7k + s) % 10, the tenth being the test.
    Exec(db, QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) "
                            "select s, %1, case when l = 9 then (s * 7 + k * 31) % 6 end, "
                            "(((s / 25 % 20) * 10 + k % 10) * 5 + (k / 10) % 5) * 10 + l "
                            "from (select x % 20000 as s, x / 20000 as k, (7 * (x / 20000) + x % 20000) % 10 as l from n) r")
                 .arg(DayAfterStart(db, QStringLiteral("(s * 13 + k * 3) % 270"))));
    Exec(db, QStringLiteral("insert into Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) "
                            "select 'Учитель ' || (x % 40), 'Студент ' || ((x * 13) % 20000), %1, 'Вопрос ' || x, "
                            "case when x % 3 <> 0 then 'Ответ' end from n where x < 5000")
                 .arg(DayAfterStart(db, QStringLiteral("x % 270"))));
    // Counter keeps a table n that already exists, and on SQLite its insert would then collide on
    // the key, so n must go before the next fill on this connection.
    Exec(db, QStringLiteral("drop table n"));
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("analyze"));
}

// As 13 shares no factor with 30, the 25 slots of an attempt draw 25 different questions. For
// rowid 1, student 2 and slot 4 the question is 1 + 59 % 30 = 30 and the choice 25 % 6 = 1; the
// right choice is 1 + 30 % 5 = 1, so werno is 1.
void FillReportAnswers(QSqlDatabase& db)
{
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    Counter(db, 2000000);
    // Questions of the 30-question pool, choices 0-5, right when the choice is the letter
    // the question's number gives.
    Exec(db, QStringLiteral("insert into otwety (kod_zapisi, nomer, wopros, wybor, werno) "
                            "select r, slot, q, c, case when c = 1 + q % 5 then 1 else 0 end from ("
                            "select j.rowid as r, s.x as slot, 1 + (j.rowid * 7 + s.x * 13) % 30 as q, "
                            "(j.rowid * 3 + s.x * 5 + j.kod_student) % 6 as c "
                            "from jurnal j join n s on s.x between 1 and 25 where j.otmetka is not null) a"));
    Exec(db, QStringLiteral("drop table n"));
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("analyze"));
}
