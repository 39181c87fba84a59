#include "course/MediaAnswer.h"

#include <QDir>
#include <QFile>

namespace {

// A message the discoverer made from a file may hold line breaks or other controls:
// one problem is one line of the check's output and of the probe cache.
QString OneLine(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        out += c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
                   ? QLatin1Char(' ')
                   : c;
    return out.trimmed();
}

} // namespace

QByteArray MediaAnswer::Uri(const QString& localPath)
{
    // Made absolute by text alone: QFileInfo takes a path that starts with ":" for one of
    // the program's resources, and cleaning ".." by text may name another file than the
    // system would. From the name's bytes, as the file system holds them: the
    // discoverer's source decodes the URI back to exactly those.
    const QString absolute = localPath.startsWith(QLatin1Char('/')) ? localPath : QDir::currentPath() + QLatin1Char('/') + localPath;
    return QByteArrayLiteral("file://") + QFile::encodeName(absolute).toPercentEncoding("/");
}

MediaInfo MediaAnswer::Understood(bool& definite) const
{
    definite = true;
    MediaInfo info;
    const QString text = OneLine(message);
    switch (result) {
    case Result::NoInfo:
        info.error = text.isEmpty() ? QCoreApplication::translate("MediaProbe", "not a medium") : text;
        return info;
    case Result::Ok:
        break;
    case Result::MissingPlugins: {
        QStringList missing;
        for (const QString& d : installerDetails) {
            // The description is what a person reads.
            const QStringList parts = d.split(QLatin1Char('|'));
            const QString shown = OneLine(parts.size() > 3 ? parts[3] : d);
            if (!shown.isEmpty())
                missing << shown;
        }
        const QString what = missing.isEmpty() ? text : missing.join(QStringLiteral(", "));
        info.error = QCoreApplication::translate("MediaProbe", "a GStreamer plug-in is missing: %1")
                         .arg(what.isEmpty() ? QCoreApplication::translate("MediaProbe", "cannot be decoded") : what);
        return info;
    }
    case Result::Timeout:
        definite = false;
        info.error = QCoreApplication::translate("MediaProbe", "no answer within %1 s").arg(MediaProbe::TimeoutSeconds);
        return info;
    case Result::UriInvalid:
    case Result::Error:
    case Result::Busy:
        info.error = text.isEmpty() ? QCoreApplication::translate("MediaProbe", "cannot be decoded") : text;
        return info;
    }
    info.hasVideo = video;
    info.hasAudio = audio;
    info.durationMs = qMax<qint64>(durationMs, 0);
    info.playable = video || audio;
    if (!info.playable)
        info.error = QCoreApplication::translate("MediaProbe", "it holds neither sound nor picture");
    return info;
}
