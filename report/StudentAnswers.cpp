/*
 * Looks up a student, gathers the graded tests that pass the filters, then hangs the stored
 * answers on them. Compute builds one condition text with a matching bind list, and both the
 * attempts query and the answers query run on that pair, so they select the same grade rows. A
 * hash from grade key to list position joins the two results in memory. Failed queries leave as
 * EDatabaseError through Run.
 */
#include "report/StudentAnswers.h"

#include "command/ToolError.h"
#include "core/Errors.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Binds are positional: the n-th value fills the n-th question mark, so a caller must append
// values in the order their marks appear in the SQL. Forward-only has to be set before exec to
// take effect.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto fail = [&] {
        const QSqlError e = q.lastError();
        throw EDatabaseError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    };
    if (!q.prepare(sql))
        fail();
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        fail();
    return q;
}

// Accepts a typed date or text, since a driver may deliver either. Text is cut to ten characters,
// so "2024-03-05 10:20" parses as 2024-03-05; NULL gives an invalid QDate.
QDate DateOf(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

ReportStudentAnswers StudentAnswers::Compute(const QSqlDatabase& db, int kod, const QList<int>& disciplines,
                                             const QString& from, const QString& to)
{
    ReportStudentAnswers s;
    s.kod = kod;
    {
        // GROUP BY matters here: without it the aggregates would return one row of NULLs for an
        // unknown student, and the next() test below could not detect it. The left join keeps a
        // student who has no group.
        QSqlQuery q = Run(db, QStringLiteral("SELECT MIN(f.fio), MIN(g.gruppa) FROM fio_student f "
                                             "LEFT JOIN gruppa g ON g.kod_gruppa = f.kod_gruppa WHERE f.kod_student = ? "
                                             "GROUP BY f.kod_student"),
                          {kod});
        if (!q.next())
            throw EToolError(tr("There is no student %1 in the store; give a kod_student "
                                "(\"uchebnik-admin students list DIR\" shows them)")
                                 .arg(kod));
        s.fio = q.value(0).toString();
        s.group = q.value(1).toString();
    }

    // The grade rows of tests; a lesson number listed twice takes its first name.
    const QString key = schema::WriteOrder(db, QStringLiteral("j"));
    QString where = QStringLiteral("j.kod_student = ? AND j.otmetka IS NOT NULL "
                                   "AND j.nn_uroka IN (SELECT n_uroka FROM urok WHERE wid = 8");
    // Grows in step with the condition: student, disciplines, from, to. Adding a clause elsewhere
    // means moving its bind too.
    QVariantList binds {kod};
    if (!disciplines.isEmpty()) {
        QStringList marks;
        for (int d : disciplines) {
            marks << QStringLiteral("?");
            binds << d;
        }
        where += QStringLiteral(" AND kod_disz IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    where += QLatin1Char(')');
    if (!from.isEmpty()) {
        where += QStringLiteral(" AND j.data >= ?");
        binds << from;
    }
    if (!to.isEmpty()) {
        where += QStringLiteral(" AND j.data <= ?");
        binds << to;
    }
    // A scalar subquery, not a join, so a lesson listed twice cannot double the attempt.
    const QString name = QStringLiteral("(SELECT MIN(%1) FROM urok u JOIN %2 WHERE u.n_uroka = j.nn_uroka)");
    QSqlQuery q = Run(db,
                      QStringLiteral("SELECT %1, j.nn_uroka, j.data, j.otmetka, %2, %3 FROM jurnal j WHERE %4 "
                                     "ORDER BY j.data IS NULL, j.data, %1")
                          .arg(key, name.arg(QStringLiteral("d.Disziplina"), QStringLiteral("disciplina d ON d.kod_disz = u.kod_disz")),
                               name.arg(QStringLiteral("t.Tema"), QStringLiteral("tema t ON t.kod_tema = u.kod_tema")), where),
                      binds);
    // Holds positions in s.attempts, which stay valid because the list is neither sorted nor
    // trimmed afterwards.
    QHash<qint64, qsizetype> at;
    while (q.next()) {
        ReportAttempt a;
        a.key = q.value(0).toLongLong();
        a.nUroka = q.value(1).toInt();
        a.date = DateOf(q.value(2));
        a.grade = q.value(3).toInt();
        a.discipline = q.value(4).toString();
        a.topic = q.value(5).toString();
        at.insert(a.key, s.attempts.size());
        s.attempts.append(a);
    }

    s.answersKept = schema::HasAnswersTable(db);
    // Leaves before the second query, which would fail without the answers table.
    if (!s.answersKept || s.attempts.isEmpty())
        return s;
    QSqlQuery o = Run(db,
                      QStringLiteral("SELECT o.kod_zapisi, o.nomer, o.wopros, o.wybor, o.werno FROM otwety o "
                                     "WHERE o.kod_zapisi IN (SELECT %1 FROM jurnal j WHERE %2) ORDER BY 1, 2")
                          .arg(key, where),
                      binds);
    while (o.next()) {
        const auto it = at.constFind(o.value(0).toLongLong());
        // An answer whose grade row was not read above has no attempt to join.
        if (it == at.constEnd())
            continue;
        s.attempts[*it].answers.append({o.value(1).toInt(), o.value(2).toInt(), o.value(3).toInt(), o.value(4).toInt() == 1});
    }
    return s;
}
