/*
 * Converts memo texts between RTF and plain text. Reading is one pass over the characters: braces
 * save and restore a per-group state, control words change that state or give text, and \'hh bytes
 * wait in a buffer until other output, a brace or a new code page forces them to be decoded as one
 * run. Writing goes character by character and emits only forms the reader understands, so the two
 * sides must be changed together. The memo functions add the handling of null and of values that
 * are not RTF.
 */
#include "data/RtfText.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QVector>

#include <map>
#include <memory>

namespace {

// Code page 1251, bytes 0x80..0xBF (0xC0..0xFF are U+0410..U+044F). Built in so the
// memos of Cyrillic courses read the same whatever codecs the system has.
const char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// The upper quarter runs without gaps, so it is computed: byte 0xE0 gives 0x0410 + 0x20 = U+0430.
// Byte 0x98 has no character and gives U+FFFD.
QChar Cp1251Char(unsigned char b)
{
    if (b < 0x80)
        return QChar(b);
    if (b >= 0xC0)
        return QChar(char16_t(0x0410 + (b - 0xC0)));
    return QChar(Cp1251High[b - 0x80]);
}

// The byte of `c` in code page 1251, or -1.
int Cp1251Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    for (int i = 0; i < 64; ++i)
        if (Cp1251High[i] == u && u != 0xFFFD)
            return 0x80 + i;
    return -1;
}

// Windows code page of a font's \fcharset; 0 for "the document's code page".
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0; // ANSI, default, symbol: the \ansicpg code page
    }
}

// Destinations whose text is not part of the document's text.
const QSet<QString>& SkippedDestinations()
{
    // Built once, on first use, and matched with case. The font table is not listed because the
    // reader needs its charsets. A field's instruction is listed but its result is not, so the
    // result is kept as text.
    static const QSet<QString> names = {
        QStringLiteral("colortbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
        QStringLiteral("pict"), QStringLiteral("object"), QStringLiteral("objdata"),
        QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"),
        QStringLiteral("headerf"), QStringLiteral("footer"), QStringLiteral("footerl"),
        QStringLiteral("footerr"), QStringLiteral("footerf"), QStringLiteral("footnote"),
        QStringLiteral("annotation"), QStringLiteral("xe"), QStringLiteral("tc"),
        QStringLiteral("txe"), QStringLiteral("rxe"), QStringLiteral("fldinst"),
        QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"), QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"), QStringLiteral("datastore"),
        QStringLiteral("latentstyles"), QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("xmlnstbl"), QStringLiteral("pgdsctbl"),
        QStringLiteral("revtbl"), QStringLiteral("filetbl"), QStringLiteral("userprops"),
        QStringLiteral("nonshppict"), QStringLiteral("author"), QStringLiteral("operator"),
        QStringLiteral("title"), QStringLiteral("subject"), QStringLiteral("keywords"),
        QStringLiteral("comment"), QStringLiteral("doccomm"), QStringLiteral("company"),
        QStringLiteral("creatim"), QStringLiteral("revtim"), QStringLiteral("printim"),
        QStringLiteral("buptim"), QStringLiteral("template"),
    };
    return names;
}

// Reads one document once: position, output and fonts are not reset between calls.
class RtfReader {
public:
    explicit RtfReader(const QString& in) : in_(in) {}

    // Expects input from just inside the outermost group, so a closing brace with nothing on the
    // stack ends the document and the rest is ignored. Input that breaks off early gives the text
    // read so far.
    QString Read()
    {
        while (pos_ < in_.size()) {
            const QChar c = in_[pos_++];
            if (c == QLatin1Char('{')) {
                flushBytes();
                stack_.push_back(st_);
                st_.groupStart = true;
            } else if (c == QLatin1Char('}')) {
                flushBytes();
                // A fallback run does not reach past the end of its group; otherwise it would
                // swallow text that follows.
                skipFallback_ = 0;
                if (stack_.isEmpty())
                    break; // the document's own group ends
                st_ = stack_.takeLast();
                st_.groupStart = false;
            } else if (c == QLatin1Char('\\')) {
                // The flag is cleared only after the call, because \* has to see that it stands
                // first in its group.
                controlSequence();
                st_.groupStart = false;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // line breaks of the file are not text
            } else {
                st_.groupStart = false;
                // characters beyond ASCII are already decoded text (a memo read as Unicode)
                if (!consumeFallback())
                    text(c);
            }
        }
        flushBytes();
        // One line break is removed, and only if a paragraph mark made it: "a\par\par" gives "a"
        // and one break, while a final \line stays.
        if (endsWithParagraph_ && out_.endsWith(QLatin1Char('\n')))
            out_.chop(1);
        return out_;
    }

private:
    // Text is written out, FontTable only collects charsets, and Skip drops everything up to the
    // brace that restores the outer state.
    enum class Dest { Text, FontTable, Skip };
    // What a brace saves and restores. Code page, default font and charsets are kept outside it
    // because they hold for the whole document.
    struct State {
        Dest dest = Dest::Text;
        bool groupStart = false;
        int uc = 1;
        // -1 until a \f is met; the default font counts then.
        int font = -1;
    };

    void controlSequence()
    {
        if (pos_ >= in_.size())
            return;
        const QChar c = in_[pos_];
        if (isAsciiLetter(c)) {
            const qsizetype start = pos_;
            while (pos_ < in_.size() && isAsciiLetter(in_[pos_]))
                ++pos_;
            const QString word = in_.mid(start, pos_ - start);
            bool hasParam = false;
            int param = 0;
            const qsizetype pstart = pos_;
            if (pos_ < in_.size() && (in_[pos_] == QLatin1Char('-') || in_[pos_].isDigit())) {
                ++pos_;
                // Eleven characters hold the longest int, -2147483648. A number out of range
                // counts as no parameter.
                while (pos_ < in_.size() && in_[pos_].isDigit() && pos_ - pstart < 11)
                    ++pos_;
                bool ok = false;
                param = in_.mid(pstart, pos_ - pstart).toInt(&ok);
                hasParam = ok;
            }
            // Only one space is taken; a second one is text.
            if (pos_ < in_.size() && in_[pos_] == QLatin1Char(' '))
                ++pos_; // the delimiter belongs to the control word
            controlWord(word, hasParam, param);
            return;
        }
        ++pos_;
        switch (c.unicode()) {
        case '\'': {
            // Past the end of the input hexValue gets a null character and returns -1, so a
            // cut-off escape counts as broken. For \'c0 the digits are 12 and 0, giving byte 192.
            const int hi = hexValue(pos_ < in_.size() ? in_[pos_] : QChar());
            const int lo = hexValue(pos_ + 1 < in_.size() ? in_[pos_ + 1] : QChar());
            if (hi < 0 || lo < 0) { // a broken escape is dropped, not shown
                pos_ += hi < 0 ? 0 : 1;
                return;
            }
            pos_ += 2;
            if (consumeFallback())
                return;
            // Bytes are gathered, not converted one at a time, because a character of a
            // double-byte code page takes two escapes.
            if (st_.dest == Dest::Text)
                byte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '*':
            if (st_.groupStart) // {\* ...}: a destination this reader need not know
                st_.dest = Dest::Skip;
            return;
        case '\\':
        case '{':
        case '}':
            if (!consumeFallback())
                text(c);
            return;
        case '~':
            text(QChar(0x00A0));
            return;
        case '_':
            text(QChar(0x2011));
            return;
        case '-':
            return; // optional hyphen
        // After a backslash and CR, the LF of a CR LF pair is left to Read, which ignores it, so
        // the pair makes one paragraph.
        case '\n':
        case '\r':
            paragraph();
            return;
        case '\t':
            text(QLatin1Char('\t'));
            return;
        default:
            return;
        }
    }

    void controlWord(const QString& w, bool hasParam, int param)
    {
        // Checked even in skipped groups: raw picture data may contain braces, which would upset
        // the group stack if they were read as RTF.
        if (w == QLatin1String("bin")) {
            // binary data: skipped as raw characters
            if (hasParam && param > 0)
                pos_ = std::min<qsizetype>(in_.size(), pos_ + param);
            return;
        }
        if (st_.dest == Dest::Skip)
            return;
        // \fN opens an entry and \fcharset applies to it: \f1\fcharset204 records 204 for font 1,
        // which later selects code page 1251.
        if (st_.dest == Dest::FontTable) {
            if (w == QLatin1String("f") && hasParam)
                fontDef_ = param;
            else if (w == QLatin1String("fcharset") && hasParam && fontDef_ >= 0)
                fontCharset_[fontDef_] = param;
            return; // font names and families are not text
        }
        if (SkippedDestinations().contains(w)) {
            flushBytes();
            st_.dest = Dest::Skip;
            return;
        }
        if (w == QLatin1String("fonttbl")) {
            flushBytes();
            st_.dest = Dest::FontTable;
            fontDef_ = -1;
            return;
        }
        if (w == QLatin1String("ansicpg") && hasParam) {
            codePage_ = param;
            return;
        }
        // The last of these words wins, so in \ansi\ansicpg1251 the 1251 replaces the 1252 set
        // here.
        if (w == QLatin1String("ansi")) {
            codePage_ = 1252;
            return;
        }
        if (w == QLatin1String("mac")) {
            codePage_ = 10000;
            return;
        }
        if (w == QLatin1String("pc")) {
            codePage_ = 437;
            return;
        }
        if (w == QLatin1String("pca")) {
            codePage_ = 850;
            return;
        }
        if (w == QLatin1String("deff") && hasParam) {
            defaultFont_ = param;
            return;
        }
        if (w == QLatin1String("f") && hasParam) {
            st_.font = param;
            return;
        }
        if (w == QLatin1String("uc") && hasParam) {
            st_.uc = std::max(0, param);
            return;
        }
        if (w == QLatin1String("u") && hasParam) {
            if (consumeFallback())
                return;
            const int unit = param < 0 ? param + 65536 : param;
            text(QChar(char16_t(unit & 0xFFFF)));
            skipFallback_ = st_.uc;
            return;
        }
        // From here on a word, known or not, counts as one fallback character while a run is
        // pending. The settings above take effect without being counted.
        if (consumeFallback())
            return;
        if (w == QLatin1String("par") || w == QLatin1String("sect") || w == QLatin1String("page")) {
            paragraph();
        } else if (w == QLatin1String("line") || w == QLatin1String("row")) {
            // Unlike a paragraph mark, this break is kept at the end of the document.
            text(QLatin1Char('\n'));
        } else if (w == QLatin1String("tab") || w == QLatin1String("cell")) {
            text(QLatin1Char('\t'));
        } else if (w == QLatin1String("emdash")) {
            text(QChar(0x2014));
        } else if (w == QLatin1String("endash")) {
            text(QChar(0x2013));
        } else if (w == QLatin1String("emspace") || w == QLatin1String("enspace") || w == QLatin1String("qmspace")) {
            text(QLatin1Char(' '));
        } else if (w == QLatin1String("lquote")) {
            text(QChar(0x2018));
        } else if (w == QLatin1String("rquote")) {
            text(QChar(0x2019));
        } else if (w == QLatin1String("ldblquote")) {
            text(QChar(0x201C));
        } else if (w == QLatin1String("rdblquote")) {
            text(QChar(0x201D));
        } else if (w == QLatin1String("bullet")) {
            text(QChar(0x2022));
        }
    }

    // \uN is followed by N fallback characters for older readers; they are dropped.
    bool consumeFallback()
    {
        if (skipFallback_ <= 0)
            return false;
        --skipFallback_;
        return true;
    }

    // The flag is set after text(), which clears it.
    void paragraph()
    {
        text(QLatin1Char('\n'));
        endsWithParagraph_ = true;
    }

    // Drops the character outside the text destination, so callers need not check. Pending bytes
    // go out first, or they would land behind a character that follows them.
    void text(QChar c)
    {
        if (st_.dest != Dest::Text)
            return;
        flushBytes();
        out_ += c;
        endsWithParagraph_ = false;
    }

    // The current font's charset comes before the document's code page. Recorded font numbers are
    // never negative, so -1 finds no entry and falls through to codePage_.
    int currentCodePage() const
    {
        const int font = st_.font >= 0 ? st_.font : defaultFont_;
        const auto it = fontCharset_.find(font);
        if (it != fontCharset_.end())
            if (const int cp = CodePageOfCharset(it->second); cp != 0)
                return cp;
        return codePage_;
    }

    // A run has one code page, fixed as its bytes arrive. A font change that keeps the code page
    // does not split the run.
    void byte(unsigned char b)
    {
        const int cp = currentCodePage();
        if (!bytes_.isEmpty() && cp != bytesCodePage_)
            flushBytes();
        bytesCodePage_ = cp;
        bytes_.append(char(b));
        endsWithParagraph_ = false;
    }

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        out_ += decode(bytes_, bytesCodePage_);
        bytes_.clear();
    }

    // Code page 950 is asked for as "windows-950" and 437 as "ibm437". If Qt has no such decoder
    // or the bytes are invalid in it, the whole run is read as Latin-1, so each byte still gives a
    // character.
    static QString decode(const QByteArray& bytes, int codePage)
    {
        if (codePage == 1251) {
            QString s;
            s.reserve(bytes.size());
            for (char b : bytes)
                s += Cp1251Char(static_cast<unsigned char>(b));
            return s;
        }
        QStringDecoder d(codePage == 10000 ? QByteArray("macintosh")
                                           : (codePage == 437 || codePage == 850 ? "ibm" : "windows-")
                                                 + QByteArray::number(codePage));
        if (d.isValid()) {
            QString s = d.decode(bytes);
            if (!d.hasError())
                return s;
        }
        return QString::fromLatin1(bytes);
    }

    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    }

    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // A reference: the string must outlive the reader.
    const QString& in_;
    qsizetype pos_ = 0;
    State st_;
    QVector<State> stack_;
    QString out_;
    QByteArray bytes_;
    // Has meaning only while bytes_ is not empty.
    int bytesCodePage_ = 1252;
    int codePage_ = 1252;
    int defaultFont_ = -1;
    // The font table entry being read; -1 makes a \fcharset without a font number have no effect.
    int fontDef_ = -1;
    std::map<int, int> fontCharset_;
    int skipFallback_ = 0;
    bool endsWithParagraph_ = false;
};

} // namespace

bool IsRtf(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i, 5) == QLatin1String("{\\rtf");
}

QString RtfToText(const QString& rtf)
{
    // Anything before the first brace is ignored; a text without one gives an empty result.
    qsizetype start = rtf.indexOf(QLatin1Char('{'));
    if (start < 0)
        return QString();
    // Read from inside the document's group.
    const QString body = rtf.mid(start + 1);
    return RtfReader(body).Read();
}

QString TextToRtf(const QString& text)
{
    QString t = text;
    // CR LF has to go first, or each pair would become two line breaks. CR does not come back on
    // reading, only "\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
    out.reserve(out.size() + t.size() * 4 + 8);
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            // The line feed ends the control word and is ignored on reading; without it a
            // following "a" would make \para.
            out += QStringLiteral("\\par\n");
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (const int b = Cp1251Byte(c); b >= 0) {
            out += QStringLiteral("\\'") + QString::number(b, 16).rightJustified(2, QLatin1Char('0'));
        } else {
            const int n = u >= 0x8000 ? int(u) - 65536 : int(u);
            out += QStringLiteral("\\u") + QString::number(n) + QLatin1Char('?');
        }
    }
    // The reader removes this last paragraph mark, so a line break ending the text itself
    // survives.
    out += QStringLiteral("\\par\n}");
    return out;
}

QString MemoText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString s = value.toString();
    return IsRtf(s) ? RtfToText(s) : s;
}

QVariant MemoValue(const QString& text)
{
    // Only a text of no characters becomes null; blanks are stored as RTF.
    if (text.isEmpty())
        return QVariant();
    return TextToRtf(text);
}
