#include "viewers/LegacyCharset.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace pages {

QByteArray LegacyCharset(const QString& path, const QByteArray& bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return {};
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {};
    // A declared charset wins, as the engine reads it (it looks at the head of the page).
    static const QRegularExpression declared(QStringLiteral("<meta[^>]*charset"), QRegularExpression::CaseInsensitiveOption);
    if (declared.match(QString::fromLatin1(bytes.left(4096))).hasMatch())
        return {};
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return utf8.hasError() ? QByteArray("windows-1251") : QByteArray("utf-8");
}

} // namespace pages
