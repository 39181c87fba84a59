// What passes between a lesson and the media discoverer. The lesson's path (from the
// lesson table) becomes a file URI that decodes back to exactly the bytes of the absolute
// path, held to a decoder of its own here; the discoverer's answer (its texts come from
// the medium) becomes one line: playable with no error, or an error, and only a
// time-out is left out of the cache.
// Input: one byte for the result, then NUL-separated path, message and installer details.
#include "FuzzTarget.h"

#include "course/MediaAnswer.h"

#include <QDir>
#include <QFile>

namespace {

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path a file URI names, as bytes; false when the URI is not one the discoverer's
// file source would take as it is (a raw character that must have been escaped).
bool PathOfUri(const QByteArray& uri, QByteArray& path)
{
    if (!uri.startsWith("file:///"))
        return false;
    for (qsizetype i = 7; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == '%') {
            if (i + 2 >= uri.size() || Hex(uri[i + 1]) < 0 || Hex(uri[i + 2]) < 0)
                return false;
            path.append(char(Hex(uri[i + 1]) * 16 + Hex(uri[i + 2])));
            i += 2;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
                   || c == '_' || c == '~' || c == '/') {
            path.append(c);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');

    const QString lessonPath = QString::fromUtf8(parts.value(0));
    const QByteArray uri = MediaAnswer::Uri(lessonPath);
    QByteArray path;
    UC_FUZZ_CHECK(PathOfUri(uri, path));
    const QString absolute = lessonPath.startsWith(QLatin1Char('/')) ? lessonPath : QDir::currentPath() + QLatin1Char('/') + lessonPath;
    UC_FUZZ_CHECK(path == QFile::encodeName(absolute));

    MediaAnswer a;
    a.result = MediaAnswer::Result(data[0] % 7);
    a.video = data[0] & 0x10;
    a.audio = data[0] & 0x20;
    a.durationMs = (data[0] & 0x40) ? -1 : 1000;
    a.message = QString::fromUtf8(parts.value(1));
    for (qsizetype i = 2; i < parts.size(); ++i)
        a.installerDetails << QString::fromUtf8(parts[i]);
    bool definite = true;
    const MediaInfo info = a.Understood(definite);
    UC_FUZZ_CHECK(info.playable == info.error.isEmpty());
    UC_FUZZ_CHECK(definite == (a.result != MediaAnswer::Result::Timeout));
    UC_FUZZ_CHECK(info.durationMs >= 0);
    UC_FUZZ_CHECK(!info.playable || a.result == MediaAnswer::Result::Ok);
    for (const QChar c : info.error)
        UC_FUZZ_CHECK(c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator);
    return 0;
}
