/*
 * Explains rows that share a code which should name only one of them. Describe builds a sentence
 * for one such code, with the number of rows and some of their names read from the database, and
 * Consequence tells what the sharing leads to and how to resolve it. Refuse looks for all such
 * codes and throws one error that lists them, so a command can call it before work that relies on
 * unique codes.
 */
#include "command/DuplicateCodes.h"

#include "command/ToolError.h"
#include "data/Statement.h"

#include <QStringList>

namespace {

// The column a window shows for a row of a code column's table.
QString NameColumn(const QString& table)
{
    // The result goes into the SQL text of Names as a column name, so each branch must return a
    // real column of its table.
    if (table == QLatin1String("fio_student"))
        return QStringLiteral("fio");
    if (table == QLatin1String("spec"))
        return QStringLiteral("spec");
    if (table == QLatin1String("gruppa"))
        return QStringLiteral("gruppa");
    if (table == QLatin1String("disciplina"))
        return QStringLiteral("disziplina");
    if (table == QLatin1String("tema"))
        return QStringLiteral("tema");
    if (table == QLatin1String("wid"))
        return QStringLiteral("wid_dejat");
    // Any other table is treated as the lessons, which are told apart by their path. Describe and
    // Consequence fall back to lessons in the same way, so a new code column needs a branch in all
    // three.
    return QStringLiteral("path_f");
}

// The rows that share the code, each quoted, the first few of them.
QString Names(const QSqlDatabase& db, const schema::DuplicateCode& d)
{
    // Bounds the length of the message. The rows come in rowid order, so the same first ones are
    // named each time while the table is unchanged.
    constexpr int shown = 5;
    // Table and column come from the fixed list of code columns, never from input.
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                               .arg(NameColumn(d.table), d.table, d.field),
                           {d.code}, db::Rows::ForwardOnly);
    QStringList names;
    while (q.next() && names.size() < shown)
        names << (q.value(0).toString().isEmpty() ? DuplicateCodes::tr("(no name)")
                                                  : DuplicateCodes::tr("\"%1\"").arg(q.value(0).toString()));
    // The total comes from d.rows, not from the names read: 7 rows give five names and an
    // ellipsis, exactly 5 give no ellipsis.
    if (d.rows > shown)
        names << QStringLiteral("\u2026");
    return names.join(QStringLiteral(", "));
}

} // namespace

QString DuplicateCodes::Describe(const QSqlDatabase& db, const schema::DuplicateCode& d)
{
    const QString code = d.code.toString();
    const QString t = d.table;
    // Each table has a whole sentence of its own, so that translators can choose the word order
    // and the plural form that %n selects.
    QString text;
    if (t == QLatin1String("fio_student"))
        text = tr("%n students share the student code %1: %2", nullptr, d.rows);
    else if (t == QLatin1String("spec"))
        text = tr("%n specialities share the code %1: %2", nullptr, d.rows);
    else if (t == QLatin1String("gruppa"))
        text = tr("%n groups share the group code %1: %2", nullptr, d.rows);
    else if (t == QLatin1String("disciplina"))
        text = tr("%n disciplines share the code %1: %2", nullptr, d.rows);
    else if (t == QLatin1String("tema"))
        text = tr("%n topics share the topic code %1: %2", nullptr, d.rows);
    else if (t == QLatin1String("wid"))
        text = tr("%n lesson kinds share the code %1: %2", nullptr, d.rows);
    else
        text = tr("%n lessons share the lesson number %1: %2", nullptr, d.rows);
    // Both values are put in by one call, so a name that itself contains "%1" or "%2" is shown as
    // it is and not replaced.
    return text.arg(code, Names(db, d));
}

QString DuplicateCodes::Consequence(const schema::DuplicateCode& d)
{
    const QString t = d.table;
    if (t == QLatin1String("fio_student"))
        return tr("the journal takes them for one student; keep the code for one of them and give the others codes of "
                  "their own");
    if (t == QLatin1String("spec"))
        return tr("the lists take them for one speciality; keep the code for one of them and give the others codes of "
                  "their own");
    if (t == QLatin1String("gruppa"))
        return tr("the lists take them for one group; keep the code for one of them and give the others codes of their "
                  "own");
    if (t == QLatin1String("disciplina"))
        return tr("the lists take them for one discipline; keep the code for one of them and give the others codes of "
                  "their own");
    if (t == QLatin1String("tema"))
        return tr("the lists take them for one topic; keep the code for one of them and give the others codes of their "
                  "own");
    if (t == QLatin1String("wid"))
        return tr("the lists take them for one lesson kind; keep the code for one of them and give the others codes of "
                  "their own");
    // Lessons, the case left after the named tables.
    return tr("the journal takes their visits and grades for one lesson's; keep the number for one of them and give the "
              "others numbers of their own");
}

// Returns quietly when the codes are unique; otherwise throws EToolError, so the caller's next
// step does not run. The text in `then` closes the message.
void DuplicateCodes::Refuse(const QSqlDatabase& db, const QString& then)
{
    const QList<schema::DuplicateCode> found = schema::FindDuplicateCodes(db);
    if (found.isEmpty())
        return;
    QStringList lines;
    // One indented line for each shared code, so a single run shows every conflict.
    for (const schema::DuplicateCode& d : found)
        lines << QStringLiteral("  ") + Describe(db, d);
    // The list and the closing text also go in together, which keeps percent signs in names from
    // being taken for placeholders.
    throw EToolError(tr("Rows share codes that must name one row each:\n%1\n%2").arg(lines.join(QLatin1Char('\n')), then));
}
