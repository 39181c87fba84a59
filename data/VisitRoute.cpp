/*
 * Recognises a single statement shape, an insert of one row with three named columns into jurnal,
 * and rewrites it as a call of the visit function. RouteVisit walks the tokens with one position,
 * k, which List also advances while it cuts a parenthesised list into items. Values are then
 * paired with columns by place and picked by column name. Any departure from the shape gives an
 * empty text.
 */
#include "data/VisitRoute.h"

#include "data/ServerGrading.h"
#include "data/SqlTokens.h"

#include <QStringList>

namespace db {

namespace {

using sqltok::Kind;
using sqltok::Token;

// The parenthesised list starting at `k` (an opening parenthesis), split at its top-level
// commas; `k` ends after the closing one. False when it is not one.
bool List(const QList<Token>& t, int& k, QStringList& items)
{
    if (k >= t.size() || !sqltok::IsPunct(t[k], "("))
        return false;
    // Counts parentheses opened inside the list, so a nested call stays whole: (f(a, b), c, 3)
    // gives the three items f(a, b), c and 3.
    int depth = 0;
    QString item;
    for (++k; k < t.size(); ++k) {
        if (sqltok::IsPunct(t[k], "("))
            ++depth;
        else if (sqltok::IsPunct(t[k], ")") && depth-- == 0) {
            items << item.trimmed();
            ++k;
            return true;
        } else if (sqltok::IsPunct(t[k], ",") && depth == 0) {
            items << item.trimmed();
            item.clear();
            continue;
        }
        item += t[k].text;
    }
    // The tokens ran out before the list was closed.
    return false;
}

} // namespace

QString RouteVisit(const QString& serverSql)
{
    QList<Token> t;
    for (const Token& token : sqltok::Tokenize(serverSql))
        if (token.kind != Kind::Comment)
            t << (token.kind == Kind::Space ? Token{Kind::Space, QStringLiteral(" ")} : token);
    // Without the blanks between the words, kept inside the value expressions.
    QList<Token> words;
    // Only leading blanks are dropped here. Later ones stay for List to copy into the values, and
    // skipSpace passes them elsewhere.
    for (const Token& token : t)
        if (token.kind != Kind::Space || !words.isEmpty())
            words << token;
    int k = 0;
    const auto skipSpace = [&] {
        while (k < words.size() && words[k].kind == Kind::Space)
            ++k;
    };
    const auto word = [&](const char* w) {
        skipSpace();
        if (k < words.size() && sqltok::IsWord(words[k], w)) {
            ++k;
            return true;
        }
        return false;
    };
    if (!word("insert") || !word("into"))
        return QString();
    skipSpace();
    if (k >= words.size() || !(sqltok::IsWord(words[k], "jurnal") || words[k].text == QLatin1String("\"jurnal\"")))
        return QString();
    ++k;
    skipSpace();
    QStringList columns, values;
    if (!List(words, k, columns) || !word("values"))
        return QString();
    skipSpace();
    if (!List(words, k, values))
        return QString();
    skipSpace();
    // The list must also end the statement: a second row of values or a trailing clause leaves k
    // short of the end and is not routed.
    if (k != words.size() || columns.size() != 3 || values.size() != 3)
        return QString();
    QString kod, date, lesson;
    // Columns may come in any order: (data, nn_uroka, kod_student) with values (d, n, s) is still
    // passed on as s, d, n.
    for (int i = 0; i < 3; ++i) {
        const QString c = columns[i].toLower().remove(QLatin1Char('"'));
        if (c == QLatin1String("kod_student"))
            kod = values[i];
        else if (c == QLatin1String("data"))
            date = values[i];
        else if (c == QLatin1String("nn_uroka"))
            lesson = values[i];
    }
    // With three columns, an unknown or repeated name leaves at least one of these empty, so this
    // also rejects both.
    if (kod.isEmpty() || date.isEmpty() || lesson.isEmpty())
        return QString();
    // One arg call fills all places together, so a "%1" within a value is not taken for a
    // placeholder.
    return QStringLiteral("select %1(:%2, %3, %4, %5)")
        .arg(QLatin1String(schema::VisitFunction), QLatin1String(VisitKeyParameter), kod, date, lesson);
}

} // namespace db
