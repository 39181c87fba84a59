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
    return QStringLiteral("with recursive n(i) as (select cast(1 as bigint) union all select i + 1 from n where i < %1) ").arg(n);
}

} // namespace

QString SchoolPassword(int kodStudent)
{
    return QStringLiteral("parol%1").arg(kodStudent);
}

void FillSchoolStore(QSqlDatabase& db, const SchoolScale& s)
{
    const bool server = db::EngineOf(db) == db::Engine::Server;
    const PasswordHasher hasher = PasswordHasher::ForStore(db);
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    const QString cat = QStringLiteral("'%1' || i");
    Exec(db, Numbers(s.specialities) + QStringLiteral("insert into spec (kod_spec, spec) select i, %1 from n")
                                           .arg(cat.arg(QStringLiteral("Специальность "))));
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
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
            hash = QString::fromLatin1(bytes.toHex());
        }
        values << QStringLiteral("(%1, 'Студент %1', %2, '%3')").arg(k).arg(1 + k % s.groups).arg(hash);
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
    Exec(db, Numbers(lessons)
                 + QStringLiteral("insert into urok (nn, n_uroka, kod_tema, kod_disz, wid, Path_f, kol_wo) "
                                  "select i, i, 1 + (i - 1) / %1, 1 + (i - 1) / %2, "
                                  "case i % 5 when 0 then 1 when 1 then 3 when 2 then 5 when 3 then 6 else 8 end, "
                                  "'lessons\\\\' || i || '.htm', 30 from n")
                       .arg(s.lessonsPerTopic)
                       .arg(s.lessonsPerTopic * s.topicsPerDiscipline));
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
