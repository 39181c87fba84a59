/*
 * Decides which charset a page's bytes are in and records what the decision rests on. OfPage tries
 * the evidence from strongest to weakest: a byte order mark, a declaration in a meta tag, pure
 * ASCII, valid UTF-8, and the legacy charset when nothing else fits. Declaration walks the markup
 * tag by tag with ReadTag and steps over comments and script or style text, so a charset mentioned
 * there does not count. The scan works on raw bytes, as no decoding is possible before the charset
 * is known.
 */
#include "core/PageCharset.h"

#include <QStringDecoder>

namespace pagecharset {

namespace {

bool Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `word` (lower case) stands at `at`, letter case ignored.
bool At(const QByteArray& b, qsizetype at, const char* word)
{
    for (qsizetype i = 0; word[i]; ++i)
        if (at + i >= b.size() || Lower(b[at + i]) != word[i])
            return false;
    return true;
}

// Returns the size, not -1, when the word is absent, so a caller can go on from the result as a
// position.
qsizetype Find(const QByteArray& b, qsizetype from, const char* word)
{
    for (qsizetype i = from; i < b.size(); ++i)
        if (At(b, i, word))
            return i;
    return b.size();
}

// The charset in a Content-Type value: "text/html; charset=koi8-r".
QByteArray OfContentType(const QByteArray& v)
{
    const qsizetype at = Find(v, 0, "charset");
    if (at >= v.size())
        return {};
    // Steps over the seven letters of "charset". In "text/html; charset=koi8-r" the word is found
    // at 11, the equals sign stands at 18 and the name runs from 19 to the end.
    qsizetype i = at + 7;
    while (i < v.size() && Space(v[i]))
        ++i;
    if (i >= v.size() || v[i] != '=')
        return {};
    ++i;
    while (i < v.size() && Space(v[i]))
        ++i;
    if (i < v.size() && (v[i] == '"' || v[i] == '\''))
        ++i;
    const qsizetype from = i;
    // A quote, a semicolon or white space ends the name, so parameters after it are left out.
    while (i < v.size() && v[i] != '"' && v[i] != '\'' && v[i] != ';' && !Space(v[i]))
        ++i;
    return v.mid(from, i - from);
}

// The flags tell an attribute that was present but empty from one that was absent; an empty first
// charset still shuts out a later one.
struct Tag {
    QByteArray name;
    QByteArray charset, httpEquiv, content;
    bool hasCharset = false, hasContent = false;
    qsizetype end = 0; // just past '>'
};

// Reads the tag whose name starts at `at` (after '<'), its attributes as the HTML parser
// reads them: names up to '=', values quoted or bare.
Tag ReadTag(const QByteArray& b, qsizetype at)
{
    Tag t;
    qsizetype i = at;
    while (i < b.size() && !Space(b[i]) && b[i] != '>' && b[i] != '/')
        t.name += Lower(b[i++]);
    // Each pass moves on by at least one byte: a separator, a letter of a name, or the equals sign
    // when the name is empty. That keeps the loop finite on malformed tags.
    while (i < b.size() && b[i] != '>') {
        if (Space(b[i]) || b[i] == '/') {
            ++i;
            continue;
        }
        QByteArray name;
        while (i < b.size() && !Space(b[i]) && b[i] != '=' && b[i] != '>' && b[i] != '/')
            name += Lower(b[i++]);
        while (i < b.size() && Space(b[i]))
            ++i;
        QByteArray value;
        if (i < b.size() && b[i] == '=') {
            ++i;
            while (i < b.size() && Space(b[i]))
                ++i;
            if (i < b.size() && (b[i] == '"' || b[i] == '\'')) {
                const char quote = b[i++];
                const qsizetype from = i;
                // A quoted value may hold '>' and white space. Without a closing quote it runs to
                // the end of the bytes.
                while (i < b.size() && b[i] != quote)
                    ++i;
                value = b.mid(from, i - from);
                if (i < b.size())
                    ++i;
            } else {
                // A bare value ends at white space or '>' only, so a slash is part of it.
                const qsizetype from = i;
                while (i < b.size() && !Space(b[i]) && b[i] != '>')
                    ++i;
                value = b.mid(from, i - from);
            }
        }
        // The first of a name counts, as in the parser.
        if (name == "charset" && !t.hasCharset) {
            t.charset = value.trimmed();
            t.hasCharset = true;
        } else if (name == "http-equiv" && t.httpEquiv.isEmpty()) {
            t.httpEquiv = value.trimmed();
        } else if (name == "content" && !t.hasContent) {
            t.content = value;
            t.hasContent = true;
        }
    }
    // A tag cut off by the end of the bytes ends there, so the caller's scan stops.
    t.end = i < b.size() ? i + 1 : b.size();
    return t;
}

// The first declaration of the page and where its tag ends.
QByteArray Declaration(const QByteArray& b, qsizetype* end)
{
    qsizetype i = 0;
    while (i < b.size()) {
        i = b.indexOf('<', i);
        if (i < 0)
            break;
        if (At(b, i, "<!--")) {
            // The search starts past the opening marker; a comment that is never closed hides the
            // rest of the page.
            const qsizetype close = b.indexOf("-->", i + 4);
            i = close < 0 ? b.size() : close + 3;
            continue;
        }
        const char next = i + 1 < b.size() ? Lower(b[i + 1]) : '\0';
        if (next == '!' || next == '?' || next == '/') {
            const qsizetype close = b.indexOf('>', i + 1);
            i = close < 0 ? b.size() : close + 1;
            continue;
        }
        // A '<' without a letter after it is plain text, as in "a < b", so only that byte is
        // skipped.
        if (next < 'a' || next > 'z') {
            ++i;
            continue;
        }
        const Tag t = ReadTag(b, i + 1);
        i = t.end;
        if (t.name == "meta") {
            QByteArray name;
            // The charset attribute wins over a Content-Type in the same tag. A meta tag that
            // yields no name lets the scan go on to the next.
            if (!t.charset.isEmpty())
                name = t.charset;
            else if (t.httpEquiv.compare("content-type", Qt::CaseInsensitive) == 0)
                name = OfContentType(t.content);
            if (!name.isEmpty()) {
                *end = t.end;
                return name.toUpper();
            }
        } else if (t.name == "script" || t.name == "style") {
            // Their text is not markup.
            const qsizetype close = Find(b, i, t.name == "script" ? "</script" : "</style");
            // Goes on at the closing tag itself, which the branch for '/' then skips; without one
            // the scan is over.
            i = close;
        }
    }
    return {};
}

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Decodes the bytes only to learn whether the decoder met an error; the text is dropped.
bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder d(QStringDecoder::Utf8);
    const QString unused = d.decode(bytes);
    Q_UNUSED(unused);
    return !d.hasError();
}

} // namespace

Charset OfPage(const QByteArray& bytes)
{
    Charset c;
    // A mark outranks a declaration, and declarationEnd is then left untouched because the markup
    // is not scanned.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        c.name = "UTF-8";
        c.source = Source::ByteOrderMark;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        c.name = bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE";
        c.source = Source::ByteOrderMark;
    } else if (QByteArray declared = Declaration(bytes, &c.declarationEnd); !declared.isEmpty()) {
        c.name = declared;
        c.source = Source::Declared;
    } else if (IsAscii(bytes)) {
        // ASCII bytes read the same in UTF-8. This is asked before the UTF-8 test, which they
        // would also pass, so that the source tells the two cases apart.
        c.name = "UTF-8";
        c.source = Source::Ascii;
    } else if (IsUtf8(bytes)) {
        c.name = "UTF-8";
        c.source = Source::Utf8;
    } else {
        // Reached only with bytes above 0x7F that are not valid UTF-8 and no charset declared.
        c.name = kLegacy;
        c.source = Source::Legacy;
    }
    return c;
}

} // namespace pagecharset
