#include "viewers/LessonPage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

TLessonPage::TLessonPage(QObject* parent) : QWebEnginePage(parent) {}

QByteArray TLessonPage::LegacyCharset(const QString& path, const QByteArray& bytes)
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

bool TLessonPage::loadLegacy(const QString& path)
{
    QFile f(path);
    if (f.size() > MaxLegacyBytes || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QByteArray charset = LegacyCharset(path, bytes);
    if (charset.isEmpty())
        return false;
    // The file's own URL stays the document's, so its pictures and links resolve as usual.
    setContent(bytes, QByteArray("text/html;charset=") + charset, QUrl::fromLocalFile(path));
    return true;
}

void TLessonPage::LoadLocal(const QString& path)
{
    if (!loadLegacy(path))
        setUrl(QUrl::fromLocalFile(path));
}

bool TLessonPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // A link inside a lesson to another legacy page goes the same way as Navigate.
    if (isMainFrame && url.isLocalFile() && type != NavigationTypeRedirect && !url.hasFragment()) {
        const QString path = url.toLocalFile();
        QFile f(path);
        if (f.size() <= MaxLegacyBytes && f.open(QIODevice::ReadOnly)
            && !LegacyCharset(path, f.readAll()).isEmpty()) {
            QTimer::singleShot(0, this, [this, path] { loadLegacy(path); });
            return false;
        }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
