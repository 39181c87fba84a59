// The answer key of a test folder: the first four bytes give the pool size.
#include "FuzzTarget.h"

#include "core/AnswerKey.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    qint32 pool = 0;
    std::memcpy(&pool, data, 4);
    // The window reads at most this much of the file.
    const size_t n = std::min<size_t>(size - 4, size_t(answerkey::MaxBytes + 1));
    const QByteArray head(reinterpret_cast<const char*>(data + 4), qsizetype(n));
    const answerkey::Key key = answerkey::Read(head, pool);
    if (!key.refusal.isEmpty()) {
        UC_FUZZ_CHECK(key.lines.isEmpty());
        return 0;
    }
    UC_FUZZ_CHECK(key.lines.size() <= qMax<qint64>(pool, 1));
    for (const QString& line : key.lines)
        UC_FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n'))
                      && !line.contains(QChar(0)));
    return 0;
}
