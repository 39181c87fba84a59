/*
 * Cuts SQL text into tokens and converts string values to and from their quoted form. Tokenize
 * looks at the character at the current position and the one after it, chooses a kind, finds where
 * the run ends and hands both to one lambda, which stores the text and moves the position there.
 * As each token starts where the last one ended, spaces and comments are kept too. IsWord, IsPunct
 * and Unquote then work on single tokens.
 */
#include "data/SqlTokens.h"

#include "core/Errors.h"

namespace sqltok {

namespace {

// QChar::isLetter() accepts letters of any script, so an unquoted Cyrillic name is one Ident
// token.
bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// "$" counts inside a name but not at its start, which leaves "$name" to be read as a parameter.
bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Scans a quoted run starting at `i` (the opening quote); returns the index after the
// closing quote. A doubled closing quote stands for one quote character.
qsizetype ScanQuoted(const QString& s, qsizetype i, QChar close, bool doubling, const char* what)
{
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            // In 'it''s' the quote at index 3 is followed by another, so the scan goes on at 5 and
            // ends at the quote at 6, returning 7.
            if (doubling && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    throw EDatabaseError(QStringLiteral("Unterminated %1 in: %2").arg(QString::fromLatin1(what), s));
}

} // namespace

QList<Token> Tokenize(const QString& s)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Captures `i` by reference: the text is cut from the old position before `i` moves to `end`,
    // so a branch must not change `i` itself.
    auto push = [&](Kind k, qsizetype end) {
        out.append(Token{k, s.mid(i, end - i)});
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        // A null character after the last one matches none of the two-character tests below, so no
        // branch needs its own bounds check.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace())
                ++j;
            push(Kind::Space, j);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype j = i;
            while (j < n && s[j] != QLatin1Char('\n'))
                ++j;
            push(Kind::Comment, j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the input without an error, unlike an
            // unclosed quote.
            push(Kind::Comment, end < 0 ? n : end + 2);
        } else if (c == QLatin1Char('\'')) {
            push(Kind::String, ScanQuoted(s, i, c, true, "string literal"));
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            push(Kind::QuotedIdent, ScanQuoted(s, i, c, true, "quoted name"));
        } else if (c == QLatin1Char('[')) {
            push(Kind::QuotedIdent, ScanQuoted(s, i, QLatin1Char(']'), false, "quoted name"));
        } else if (IsIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(s[j]))
                ++j;
            push(Kind::Ident, j);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when a digit follows it: "12e+3" is one Number, while
            // "12em" gives the Number "12" and the Ident "em".
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            push(Kind::Number, j);
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && IsIdentStart(next)) {
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(s[j]))
                ++j;
            push(Kind::Param, j);
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && s[j].isDigit())
                ++j;
            push(Kind::Param, j);
        } else {
            // These pairs stay one token, so that IsPunct(t, "<=") can match; any other
            // punctuation character is a token of its own.
            static const char* const two[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            qsizetype len = 1;
            for (const char* t : two)
                if (c == QLatin1Char(t[0]) && next == QLatin1Char(t[1]))
                    len = 2;
            push(Kind::Punct, i + len);
        }
    }
    return out;
}

QString Unquote(const Token& t)
{
    if (t.text.size() < 2)
        return t.text;
    const QChar open = t.text.front();
    // Brackets have no doubling, so the text between them is taken as it stands.
    if (t.kind == Kind::QuotedIdent && open == QLatin1Char('['))
        return t.text.mid(1, t.text.size() - 2);
    if (t.kind != Kind::String && t.kind != Kind::QuotedIdent)
        return t.text;
    QString inner = t.text.mid(1, t.text.size() - 2);
    // Undoes what ScanQuoted let pass: the inner text it''s becomes it's.
    inner.replace(QString(2, open), QString(open));
    return inner;
}

QString QuoteString(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool IsWord(const Token& t, const char* word)
{
    // A quoted name has the kind QuotedIdent and never matches, so a column written "select" is
    // not taken for the keyword.
    return t.kind == Kind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsPunct(const Token& t, const char* punct)
{
    return t.kind == Kind::Punct && t.text == QLatin1String(punct);
}

} // namespace sqltok
