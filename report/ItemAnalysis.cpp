/*
 * Turns the kept answers of graded test attempts into figures per question and writes them as CSV.
 * Compute reads the slots of the chosen groups in one statement and gathers them into attempts
 * under their lesson. It then takes the lessons in turn: it sizes the question list, ranks the
 * attempts by right count, and tallies draws, right answers and chosen letters over all attempts
 * and over the two ends of the ranking. Facility and discrimination are derived last, from those
 * tallies. WriteCsv works from Compute's result alone and needs no database.
 */
#include "report/ItemAnalysis.h"

#include "command/CsvField.h"
#include "command/TestKeys.h"
#include "command/ToolError.h"
#include "core/Errors.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"
#include "data/Statement.h"

#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const QString kLetters = QStringLiteral("ABCDE");

// One slot of an attempt: choice 0 is no choice and 1 to 5 stand for A to E, so it indexes
// ReportItem::choices directly.
struct Slot {
    int question = 0;
    int choice = 0;
    bool right = false;
};

// right is the sum over answers and grows together with it; a slot that Compute rejects is in
// neither.
struct Attempt {
    qint64 key = 0;
    int right = 0;
    QList<Slot> answers;
};

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return db::Exec(db, sql, binds, db::Rows::ForwardOnly);
}

// The key lines of a test: from the server's key table, or from otwet.txt under the
// content root. A test without a usable key is analysed all the same, without key letters.
bool KeyLines(const QSqlDatabase& db, const QString& path, int pool, const QString& keyRoot, QStringList* lines)
{
    // On PostgreSQL the key comes from the store itself, so keyRoot and pool play no part there.
    if (db.driverName() == QLatin1String("QPSQL"))
        return schema::StoredKey(db, path, lines);
    if (keyRoot.isEmpty())
        return false;
    try {
        *lines = TestKeys::ReadFile(TestKeys::LocalFolder(keyRoot, path), pool);
        return true;
    } catch (const EToolError&) {
        // A key file that cannot be read must not stop the analysis of the other tests, so the
        // tool error becomes a plain false.
        return false;
    }
}

// The caller must rule out a whole of 0, as Compute does. The cast keeps 2 of 3 from becoming 0.
double Share(int part, int whole)
{
    return double(part) / whole;
}

} // namespace

// Walks A to E rather than the key line, so the letters come out in that order and once each:
// "CAC" gives "AC". The match is case-sensitive.
QString ReportItem::KeyLetters() const
{
    QString letters;
    for (QChar c : kLetters)
        if (keyLine.contains(c))
            letters += c;
    return letters;
}

QList<ReportItemTest> ItemAnalysis::Compute(const QSqlDatabase& db, const QList<Lesson>& tests, const QList<int>& groups,
                                            const QString& from, const QString& to, const QString& keyRoot)
{
    QList<ReportItemTest> out;
    if (groups.isEmpty() || !schema::HasAnswersTable(db))
        return out;
    QStringList marks;
    QVariantList groupBinds;
    for (int g : groups) {
        marks << QStringLiteral("?");
        groupBinds << g;
    }
    // One statement for every test: a statement per test would bind the groups' codes
    // again for each of a school's thousand tests. Slots are gathered per attempt by row
    // key; the ranking below sorts attempts fully, so the rows' order does not matter.
    const QString key = schema::WriteOrder(db, QStringLiteral("j"));
    // Both %1 take the row key and %2 the question marks. The binds follow the marks from left to
    // right: group codes, then from, then to. A new condition must extend text and binds in step.
    QString sql = QStringLiteral("SELECT j.nn_uroka, %1, o.wopros, o.wybor, o.werno FROM jurnal j JOIN otwety o ON o.kod_zapisi = %1 "
                                 "WHERE j.otmetka IS NOT NULL AND j.nn_uroka IS NOT NULL "
                                 "AND j.kod_student IN (SELECT kod_student FROM fio_student WHERE kod_gruppa IN (%2))")
                      .arg(key, marks.join(QLatin1Char(',')));
    QVariantList binds = groupBinds;
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND j.data >= ?");
        binds << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND j.data <= ?");
        binds << to;
    }
    struct Gathered {
        QHash<qint64, qsizetype> at; // row key -> index in attempts
        QList<Attempt> attempts;
        int largest = 0;
    };
    // Each asked lesson gets its entry before the rows are read. The statement does not filter by
    // lesson, so rows of other lessons are dropped by the lookup below.
    QHash<int, Gathered> byTest;
    for (const Lesson& lesson : tests)
        byTest.insert(lesson.nUroka, Gathered());
    {
        QSqlQuery q = Run(db, sql, binds);
        while (q.next()) {
            const auto test = byTest.find(q.value(0).toInt());
            if (test == byTest.end())
                continue;
            const qint64 row = q.value(1).toLongLong();
            Slot s {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt() == 1};
            // The first row of an attempt opens it before its slot is checked, so an attempt whose
            // slots are all rejected still counts in the ranking.
            auto at = test->at.find(row);
            if (at == test->at.end()) {
                at = test->at.insert(row, test->attempts.size());
                test->attempts.append({row, 0, {}});
            }
            if (s.question < 1 || s.choice < 0 || s.choice > 5)
                continue; // not a slot the window writes
            test->largest = std::max(test->largest, s.question);
            Attempt& a = test->attempts[*at];
            a.right += s.right;
            a.answers.append(s);
        }
    }

    for (const Lesson& lesson : tests) {
        ReportItemTest t;
        t.nUroka = lesson.nUroka;
        t.discipline = lesson.discipline;
        t.topic = lesson.topic;
        t.path = lesson.path;
        {
            QSqlQuery p = Run(db, QStringLiteral("SELECT MAX(kol_wo) FROM urok WHERE n_uroka = ?"), {lesson.nUroka});
            if (p.next())
                t.pool = std::max(0, p.value(0).toInt());
        }
        // The attempts are moved out, so a lesson number should come only once in tests: a second
        // entry would find none left.
        Gathered& gathered = byTest[lesson.nUroka];
        QList<Attempt> attempts = std::move(gathered.attempts);
        // A pool of 20 with a kept slot for question 23 gives 23 items, so each slot read has its
        // item. Items past the end of the key get an empty key line.
        const int largest = std::max(t.pool, gathered.largest);
        QStringList lines;
        t.keyFound = KeyLines(db, lesson.path, t.pool, keyRoot, &lines);
        t.attempts = int(attempts.size());
        t.items.resize(largest);
        for (int i = 0; i < largest; ++i) {
            t.items[i].question = i + 1;
            t.items[i].keyLine = lines.value(i);
        }

        // Ranked by right count, ties by row key: the bottom group is the first
        // ceil(0.27 n), the top group the last as many.
        std::sort(attempts.begin(), attempts.end(), [](const Attempt& a, const Attempt& b) {
            return a.right != b.right ? a.right < b.right : a.key < b.key;
        });
        const int n = t.attempts;
        // For 10 attempts (270 + 99) / 100 gives 3. For a single attempt it gives 1, which puts
        // that attempt in both groups and makes its discriminations 0.
        t.groupSize = (27 * n + 99) / 100; // ceil(0.27 n) without rounding error
        // Indexed like items, by question - 1. The draws are counted because the shares are taken
        // over the slots that showed a question, not over the group size.
        QList<int> topDrawn(largest), topRight(largest), bottomDrawn(largest), bottomRight(largest);
        for (int a = 0; a < n; ++a) {
            const bool bottom = a < t.groupSize;
            const bool top = a >= n - t.groupSize;
            for (const Slot& s : attempts[a].answers) {
                ReportItem& item = t.items[s.question - 1];
                ++item.drawn;
                item.right += s.right;
                ++item.choices[s.choice];
                if (top) {
                    ++topDrawn[s.question - 1];
                    topRight[s.question - 1] += s.right;
                    ++item.topChoices[s.choice];
                }
                if (bottom) {
                    ++bottomDrawn[s.question - 1];
                    bottomRight[s.question - 1] += s.right;
                }
            }
        }
        for (int i = 0; i < largest; ++i) {
            ReportItem& item = t.items[i];
            if (item.drawn > 0)
                item.facility = Share(item.right, item.drawn);
            // A question not drawn in one of the groups keeps its discrimination unset, which is
            // not the same as 0. Right in 3 of 4 top slots and 1 of 4 bottom ones gives 0.75 -
            // 0.25 = 0.5.
            if (topDrawn[i] > 0 && bottomDrawn[i] > 0)
                item.discrimination = Share(topRight[i], topDrawn[i]) - Share(bottomRight[i], bottomDrawn[i]);
        }
        out.append(std::move(t));
    }
    return out;
}

void ItemAnalysis::WriteCsv(const QList<ReportItemTest>& tests, QIODevice& out, bool fieldNames)
{
    // Both header lists and the row built below must keep the same 13 columns in the same order.
    const QStringList fields {QStringLiteral("lesson"), QStringLiteral("question"), QStringLiteral("drawn"),
                              QStringLiteral("right"), QStringLiteral("facility"), QStringLiteral("discrimination"),
                              QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                              QStringLiteral("E"), QStringLiteral("none"), QStringLiteral("key")};
    const QStringList words {tr("lesson"), tr("question"), tr("drawn"), tr("right"), tr("facility"), tr("discrimination"),
                             QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E"), tr("no choice"), tr("key")};
    const auto line = [&](const QStringList& cells) {
        QStringList guarded;
        for (const QString& c : cells)
            guarded << CsvField(c);
        out.write((guarded.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    };
    out.write("\xEF\xBB\xBF");
    line(fieldNames ? fields : words);
    // An unset figure becomes an empty cell, distinct from 0.000; 2 of 3 is written as 0.667.
    const auto number = [](const std::optional<double>& v) { return v ? QString::number(*v, 'f', 3) : QString(); };
    for (const ReportItemTest& t : tests)
        for (const ReportItem& i : t.items) {
            QStringList row {QString::number(t.nUroka), QString::number(i.question), QString::number(i.drawn),
                             QString::number(i.right), number(i.facility), number(i.discrimination)};
            for (int c = 1; c <= 5; ++c)
                row << QString::number(i.choices[c]);
            // The slots without a choice are counted at index 0 but written after A to E, where
            // the header has them.
            row << QString::number(i.choices[0]) << i.keyLine;
            line(row);
        }
}
