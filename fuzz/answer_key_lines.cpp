// The line rules of the answer key as grading applies them: a choice of question N is right
// when its capital letter occurs on the N-th line of the key (CR LF, a lone CR and a lone LF
// each end a line), case-sensitive, anywhere on the line; a missing or empty line has no
// right answer. The key's reader is held to a reference that works on the bytes alone.
// Input: four bytes of pool size, two of question number, one of choice (0..5), then the key.
#include "FuzzTarget.h"

#include "core/AnswerKey.h"

#include <cstring>

namespace {

// The bytes of line `index` (from 0), or nothing when the key has fewer lines.
QByteArray ReferenceLine(const QByteArray& key, qint64 index)
{
    qint64 line = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= key.size(); ++i) {
        const bool end = i == key.size() || key[i] == '\r' || key[i] == '\n';
        if (!end)
            continue;
        if (line == index)
            return key.mid(start, i - start);
        if (i < key.size() && key[i] == '\r' && i + 1 < key.size() && key[i + 1] == '\n')
            ++i;
        start = i + 1;
        ++line;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    qint32 pool = 0;
    std::memcpy(&pool, data, 4);
    quint16 question = 0;
    std::memcpy(&question, data + 4, 2);
    const int choice = data[6] % 6; // 0: no letter
    const size_t n = std::min<size_t>(size - 7, size_t(answerkey::MaxBytes + 1));
    const QByteArray head(reinterpret_cast<const char*>(data + 7), qsizetype(n));
    const answerkey::Key key = answerkey::Read(head, pool);
    if (!key.refusal.isEmpty())
        return 0;
    // Questions are drawn from 1 to the pool (1 for an empty one).
    const qint64 pooled = qMax<qint64>(pool, 1);
    const qint64 q = 1 + question % pooled;

    const QByteArray line = ReferenceLine(head, q - 1);
    const bool expected = choice >= 1 && line.contains(char('A' + choice - 1));
    const bool got = choice >= 1 && key.lines.value(q - 1).contains(QChar(u'A' + choice - 1), Qt::CaseSensitive);
    UC_FUZZ_CHECK(got == expected);
    // A line that is missing or empty has no right answer.
    if (line.isEmpty())
        UC_FUZZ_CHECK(key.lines.value(q - 1).isEmpty());
    return 0;
}
