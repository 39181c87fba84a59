/*
 * Looks in the course database for rows that a list cannot tell apart because they show the same
 * text under one parent, and words the finding for a teacher. Find runs three queries through
 * Collect, which turns a later row with an already seen text into a SharedListText. Describe makes
 * a sentence of one such record, and LessonFix builds advice for the lesson case from the wid
 * table. The code only reads, and keeps nothing between calls.
 */
#include "command/ListTexts.h"

#include "data/Statement.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Rows of (parent, parent's name, code, shown text) in the list's order.
void Collect(const QSqlDatabase& db, const QString& sql, SharedListText::List list, QList<SharedListText>& out)
{
    // Columns are read by position, so a query must also select a fifth one: the lesson kind, or a
    // plain 0. Its ORDER BY decides which of two equal rows counts as the one that opens.
    QSqlQuery q = db::Exec(db, sql, {}, db::Rows::ForwardOnly);
    QHash<QPair<qint64, QString>, qint64> firstOf;
    while (q.next()) {
        // A null would read as 0 and pass for a real code.
        if (q.value(0).isNull() || q.value(2).isNull())
            continue;
        const qint64 parent = q.value(0).toLongLong();
        const qint64 code = q.value(2).toLongLong();
        const QString text = q.value(3).toString();
        const auto key = qMakePair(parent, text);
        const auto it = firstOf.constFind(key);
        // With topics 7, 8 and 9 of one discipline all shown alike, 7 enters the map and stays
        // there; 8 and 9 each give a record with first = 7, so three equal rows make two records.
        if (it == firstOf.cend()) {
            firstOf.insert(key, code);
            continue;
        }
        if (it.value() == code)
            continue; // the same row listed twice opens itself
        SharedListText s;
        s.list = list;
        s.text = text;
        s.first = it.value();
        s.other = code;
        s.parent = parent;
        s.parentName = q.value(1).toString();
        s.wid = q.value(4).toLongLong();
        out << s;
    }
}

bool OpensAsPage(qint64 wid)
{
    return wid != 3 && wid != 5 && wid != 6 && wid != 8;
}

} // namespace

// Within one parent the rows come by rowid, not by code, so `first` may be the larger of the two
// codes.
QList<SharedListText> ListTexts::Find(const QSqlDatabase& db)
{
    QList<SharedListText> out;
    Collect(db,
            QStringLiteral("SELECT sd.kod_spec, s.spec, d.kod_disz, d.disziplina, 0 FROM spec_disc sd, spec s, disciplina d "
                           "WHERE s.kod_spec = sd.kod_spec AND d.kod_disz = sd.kod_disz ORDER BY sd.kod_spec, d.rowid"),
            SharedListText::List::Discipline, out);
    Collect(db,
            QStringLiteral("SELECT t.kod_disz, d.disziplina, t.kod_tema, t.tema, 0 FROM tema t, disciplina d "
                           "WHERE d.kod_disz = t.kod_disz ORDER BY t.kod_disz, t.rowid"),
            SharedListText::List::Topic, out);
    // A lesson's shown text is the name of its kind, so lessons of different kinds still match
    // when the names are equal.
    Collect(db,
            QStringLiteral("SELECT u.kod_tema, t.tema, u.nn, w.wid_dejat, u.wid FROM urok u, wid w, tema t "
                           "WHERE w.wid = u.wid AND t.kod_tema = u.kod_tema ORDER BY u.kod_tema, u.rowid"),
            SharedListText::List::Lesson, out);
    return out;
}

QString ListTexts::Describe(const SharedListText& s)
{
    switch (s.list) {
    case SharedListText::List::Discipline:
        // Both names go in through one arg call, so a "%5" inside the first is not taken for a
        // place to fill.
        return tr("disciplines %1 and %2 of speciality %3 \"%4\" are both named \"%5\": the discipline list opens "
                  "discipline %1 for either")
            .arg(s.first)
            .arg(s.other)
            .arg(s.parent)
            .arg(s.parentName, s.text);
    case SharedListText::List::Topic:
        return tr("topics %1 and %2 of discipline %3 \"%4\" are both named \"%5\": the topic list opens topic %1 for "
                  "either")
            .arg(s.first)
            .arg(s.other)
            .arg(s.parent)
            .arg(s.parentName, s.text);
    case SharedListText::List::Lesson:
        break;
    }
    return tr("lessons %1 and %2 of topic %3 \"%4\" are both listed as \"%5\": the lesson list opens lesson %1 for "
              "either")
        .arg(s.first)
        .arg(s.other)
        .arg(s.parent)
        .arg(s.parentName, s.text);
}

QString ListTexts::LessonFix(const QSqlDatabase& db, qint64 wid, const QString& kindName, const QString& store)
{
    // The new kind suggested below opens as a page, so it could not replace one of the four that
    // do not.
    if (!OpensAsPage(wid))
        return tr("put one of them in another topic (only kind %1 opens its lessons this way)").arg(wid);
    QSet<qint64> codes;
    QSet<QString> names;
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT wid, wid_dejat FROM wid"), {}, db::Rows::ForwardOnly);
    while (q.next()) {
        codes.insert(q.value(0).toLongLong());
        names.insert(q.value(1).toString());
    }
    // Takes the lowest free code that opens as a page: with 1, 2 and 4 in use, 3 is passed over, 4
    // is taken, 5 and 6 are passed over, and 7 is the result.
    qint64 code = 1;
    while (codes.contains(code) || !OpensAsPage(code))
        ++code;
    // Numbering starts at 2 because the plain name stands for the first; if "X 2" exists, "X 3" is
    // offered.
    int n = 2;
    while (names.contains(QStringLiteral("%1 %2").arg(kindName).arg(n)))
        ++n;
    return tr("give one of them a kind of its own that opens as a page (any code except 3, 5, 6 and 8), e.g. "
              "uchebnik-admin kind add %1 %2 \"%3 %4\", or put it in another topic")
        .arg(store)
        .arg(code)
        .arg(kindName)
        .arg(n);
}
