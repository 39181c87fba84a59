#include "course/PageScan.h"

#include "command/CourseFileText.h"
#include "core/CourseFile.h"
#include "core/PageCharset.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <iconv.h>
#include <libxml/HTMLparser.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <memory>

namespace {

QString AttrText(xmlNode* node, const char* name)
{
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!v)
        return QString();
    // Parsed as Latin-1, so each code point is one byte of the file.
    const QString bytes = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return bytes;
}

// Converters to UTF-8 by charset, one set per thread: opening and closing one takes the C
// library's global lock of converters, for every reference of every legacy page. A page
// may name any charset, so the set is bounded.
iconv_t ThreadConverter(const QByteArray& charset)
{
    struct Converters {
        QHash<QByteArray, iconv_t> open;
        void Clear()
        {
            for (iconv_t cd : std::as_const(open))
                if (cd != reinterpret_cast<iconv_t>(-1))
                    iconv_close(cd);
            open.clear();
        }
        ~Converters() { Clear(); }
    };
    thread_local Converters converters;
    const auto it = converters.open.constFind(charset);
    if (it != converters.open.cend()) {
        if (*it != reinterpret_cast<iconv_t>(-1))
            iconv(*it, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return *it;
    }
    if (converters.open.size() >= 16)
        converters.Clear();
    const iconv_t cd = iconv_open("UTF-8", charset.constData());
    converters.open.insert(charset, cd);
    return cd;
}

// The bytes of a page in a charset named by iconv; invalid input leaves the bytes as Latin-1.
QString Decode(const QByteArray& bytes, const QByteArray& charset)
{
    if (charset.compare("UTF-8", Qt::CaseInsensitive) == 0 || charset.isEmpty())
        return QString::fromUtf8(bytes);
    const iconv_t cd = ThreadConverter(charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = size_t(in.size());
    size_t ol = size_t(out.size());
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1))
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(ol));
}

QByteArray Detect(const QByteArray& bytes)
{
    // One detector per thread, reset for each page.
    thread_local std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud)
        return {};
    uchardet_reset(ud.get());
    if (uchardet_handle_data(ud.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(ud.get());
    return QByteArray(uchardet_get_charset(ud.get())).toUpper();
}

// A reference that names a local file relative to the page: no scheme, not absolute, not
// only a fragment or query. Fragment and query are cut off.
QString RelativeTarget(QString t)
{
    t = t.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char('#') || t[i] == QLatin1Char('?')) {
            t.truncate(i);
            break;
        }
    if (t.isEmpty() || t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('\\')))
        return QString();
    // A scheme: letters, digits, "+-." before a colon (a drive letter "C:" counts too,
    // as it names no file under the content root either).
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool scheme = t[0].isLetter();
        for (qsizetype i = 1; i < colon && scheme; ++i)
            scheme = t[i].isLetterOrNumber() || t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-') || t[i] == QLatin1Char('.');
        if (scheme)
            return QString();
    }
    return t;
}

struct RefAttr {
    const char* element;
    const char* attribute;
    const char* what;
};

// The attributes by which a page pulls in or links to a file.
const RefAttr kRefAttrs[] = {
    {"img", "src", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"img", "lowsrc", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"input", "src", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"body", "background", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"table", "background", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"tr", "background", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"td", "background", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"th", "background", QT_TRANSLATE_NOOP("CourseCheck", "picture")},
    {"link", "href", QT_TRANSLATE_NOOP("CourseCheck", "style sheet")},
    {"script", "src", QT_TRANSLATE_NOOP("CourseCheck", "script")},
    {"frame", "src", QT_TRANSLATE_NOOP("CourseCheck", "frame")},
    {"iframe", "src", QT_TRANSLATE_NOOP("CourseCheck", "frame")},
    {"a", "href", QT_TRANSLATE_NOOP("CourseCheck", "link")},
    {"area", "href", QT_TRANSLATE_NOOP("CourseCheck", "link")},
    {"embed", "src", QT_TRANSLATE_NOOP("CourseCheck", "embedded file")},
    {"object", "data", QT_TRANSLATE_NOOP("CourseCheck", "embedded file")},
    {"audio", "src", QT_TRANSLATE_NOOP("CourseCheck", "sound")},
    {"bgsound", "src", QT_TRANSLATE_NOOP("CourseCheck", "sound")},
    {"video", "src", QT_TRANSLATE_NOOP("CourseCheck", "video")},
    {"source", "src", QT_TRANSLATE_NOOP("CourseCheck", "media file")},
};
// A <link> that is not a style sheet.
const char* const kLinkedFile = QT_TRANSLATE_NOOP("CourseCheck", "linked file");

void Walk(xmlNode* node, const std::function<void(xmlNode*)>& visit)
{
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            visit(n);
            Walk(n->children, visit);
        }
    }
}

struct ParserDeleter {
    void operator()(htmlParserCtxtPtr c) const { htmlFreeParserCtxt(c); }
};

// One parser per thread, kept from page to page: making a parser and freeing it each take
// libxml2's global dictionary lock (the dictionary's random seed, its reference count), on
// which the threads queued page by page. Renewed when its dictionary of names has grown
// large (pages with many invented tags).
htmlParserCtxtPtr ThreadParser()
{
    thread_local std::unique_ptr<htmlParserCtxt, ParserDeleter> parser;
    if (parser && parser->dict && xmlDictSize(parser->dict) > 20000)
        parser.reset();
    if (!parser)
        parser.reset(htmlNewParserCtxt());
    return parser.get();
}

} // namespace

void InitPageScan()
{
    xmlInitParser();
}

bool IsPageFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

PageScan ScanPage(const QString& localPath)
{
    try {
        return ScanPageBytes(coursefile::Read(localPath, kMaxPageBytes, QStringLiteral("the page")).bytes);
    } catch (const ECourseFileError& e) {
        PageScan scan;
        scan.readError = CourseFileText::Why(e, kMaxPageBytes);
        scan.tooLarge = e.Why() == ECourseFileError::Fault::TooLarge;
        return scan;
    }
}

PageScan ScanPageBytes(QByteArray bytes)
{
    PageScan scan;
    scan.read = true;

    // The charset as the page view reads the page; a UTF-16 page is parsed from its UTF-8 form.
    const pagecharset::Charset charset = pagecharset::OfPage(bytes);
    QByteArray parseCharset = "ISO-8859-1";
    if (charset.source == pagecharset::Source::ByteOrderMark || charset.source == pagecharset::Source::Declared)
        scan.declared = charset.name;
    if (charset.source == pagecharset::Source::ByteOrderMark && charset.name != "UTF-8") {
        QStringDecoder d(charset.name == "UTF-16LE" ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        bytes = QString(d.decode(bytes.mid(2))).toUtf8();
        parseCharset = "UTF-8";
    }
    if (charset.source == pagecharset::Source::Legacy) {
        scan.legacy = true;
        scan.detected = Detect(bytes);
    }

    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                        | HTML_PARSE_IGNORE_ENC;
    htmlParserCtxtPtr parser = ThreadParser();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        parser ? htmlCtxtReadMemory(parser, bytes.constData(), int(bytes.size()), "page.htm", parseCharset.constData(), options)
               : htmlReadMemory(bytes.constData(), int(bytes.size()), "page.htm", parseCharset.constData(), options),
        xmlFreeDoc);

    struct Raw {
        QString what;
        QString value; // one code point per byte when parsed as Latin-1
    };
    QList<Raw> raws;
    if (doc) {
        Walk(xmlDocGetRootElement(doc.get()), [&](xmlNode* n) {
            const char* name = reinterpret_cast<const char*>(n->name);
            for (const RefAttr& r : kRefAttrs) {
                if (qstricmp(name, r.element) != 0)
                    continue;
                const QString v = AttrText(n, r.attribute);
                if (v.isEmpty())
                    continue;
                QString what = QString::fromLatin1(r.what);
                if (qstricmp(name, "link") == 0
                    && AttrText(n, "rel").trimmed().compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) != 0)
                    what = QString::fromLatin1(kLinkedFile);
                raws.append({what, v});
            }
        });
    }
    const QByteArray readAs = parseCharset == "UTF-8" ? QByteArray("UTF-8") : charset.name;

    QSet<QString> seen;
    for (const Raw& r : raws) {
        // A character reference above Latin-1 means the value is text already.
        const bool bytesOnly = std::all_of(r.value.begin(), r.value.end(), [](QChar c) { return c.unicode() < 0x100; });
        const QString value = parseCharset == "UTF-8" || !bytesOnly ? r.value : Decode(r.value.toLatin1(), readAs);
        const QString target = RelativeTarget(value);
        if (target.isEmpty() || seen.contains(target))
            continue;
        seen.insert(target);
        scan.references.append({r.what, target});
    }
    return scan;
}
