#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The answer key "otwet.txt" of a test folder, read as far as grading can use it.
namespace answerkey {

// The most of a key that is read.
constexpr qint64 MaxBytes = 1024 * 1024;

struct Key {
    QStringList lines; // line N-1 holds the letters of question N
    QString refusal;   // why the key cannot be used; empty when it can
};

// The key's lines up to `poolSize` (one line for an empty pool) from `head`, the first
// bytes of the file (at most MaxBytes + 1 of them): CR LF, a lone CR and a lone LF each
// end a line, the text is UTF-8. Refused when those lines take more than MaxBytes or hold
// a NUL byte; whatever follows them is never looked at.
Key Read(const QByteArray& head, qint64 poolSize);

} // namespace answerkey
