#include "viewers/LegacyCharset.h"

#include "core/PageCharset.h"

#include <QFileInfo>

namespace pages {

namespace {

// The engine always finds a declaration in the first 1024 bytes; further on it may read
// the page with its default instead.
constexpr qsizetype kEngineLooksAt = 1024;

} // namespace

QByteArray LegacyCharset(const QString& path, const QByteArray& bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return {};
    const pagecharset::Charset c = pagecharset::OfPage(bytes);
    switch (c.source) {
    case pagecharset::Source::ByteOrderMark:
    case pagecharset::Source::Ascii:
        return {};
    case pagecharset::Source::Declared:
        if (c.declarationEnd <= kEngineLooksAt)
            return {};
        break;
    case pagecharset::Source::Utf8:
    case pagecharset::Source::Legacy:
        break;
    }
    return c.name.toLower();
}

} // namespace pages
