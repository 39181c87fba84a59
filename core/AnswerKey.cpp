/*
 * Cuts the part of an answer key that a pool can use out of the file's first bytes, then checks,
 * decodes and splits only that part. Size and NUL checks come before decoding, and a refusal
 * returns with no lines.
 */
#include "core/AnswerKey.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace answerkey {

Key Read(const QByteArray& head, qint64 poolSize)
{
    const qint64 wanted = qMax<qint64>(poolSize, 1);
    qsizetype end = head.size();
    qint64 lines = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c != '\r' && c != '\n')
            continue;
        // The cut falls before the line end: for a pool of 2, "a\nb\nc" ends at offset 3 and
        // leaves "a\nb".
        if (++lines == wanted) {
            end = i;
            break;
        }
        // CR LF counts as one line end.
        if (c == '\r' && i + 1 < head.size() && head[i + 1] == '\n')
            ++i;
    }
    Key key;
    if (end > MaxBytes) {
        key.refusal = QStringLiteral("The answer key is larger than %1 KiB").arg(MaxBytes / 1024);
        return key;
    }
    const QByteArray used = head.left(end);
    if (used.contains('\0')) {
        key.refusal = QStringLiteral("The file holds NUL bytes; it is not an answer key");
        return key;
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(used);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    key.lines = text.split(lineEnd);
    // A final line end opens no further line.
    if (!key.lines.isEmpty() && key.lines.last().isEmpty())
        key.lines.removeLast();
    return key;
}

} // namespace answerkey
