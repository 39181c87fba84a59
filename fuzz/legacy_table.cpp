// The legacy-table reader with its checks and its child-process containment: whatever the
// files hold, reading ends in rows or in an error that names the file, never in a crash or
// a hang of the tool. The first two bytes give the size of the .db part; the rest is the
// .mb memo file.
#include "FuzzTarget.h"

#include "command/ToolError.h"
#include "legacy/ParadoxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef UC_LIBFUZZER
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

#ifdef UC_LIBFUZZER
// A fault of the library in the reader's child is the containment's affair: the fuzzer's
// death callback, inherited over fork, must not record it as a crash of the target.
const int childQuiet = [] {
    return pthread_atfork(nullptr, nullptr, [] { __sanitizer_set_death_callback(nullptr); });
}();
#endif

const QTemporaryDir& Folder()
{
    static const QTemporaryDir dir(QDir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                                         : QDir::tempPath())
                                       .filePath(QStringLiteral("uc-fuzz-legacy-XXXXXX")));
    return dir;
}

void Write(const QString& path, const char* p, size_t n)
{
    QFile f(path);
    UC_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    UC_FUZZ_CHECK(f.write(p, qint64(n)) == qint64(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t dbSize = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    UC_FUZZ_CHECK(Folder().isValid());
    const QString db = Folder().filePath(QStringLiteral("t.db"));
    const QString mb = Folder().filePath(QStringLiteral("t.mb"));
    Write(db, bytes, dbSize);
    Write(mb, bytes + dbSize, size - 2 - dbSize);

    legacy::BoundedLimits limits;
    limits.timeoutMs = 3000;
    limits.maxOutput = qint64(64) << 20;
    limits.memoryBytes = qint64(256) << 20;
    try {
        const legacy::LegacyTable t = legacy::ReadParadoxTable(db, mb, limits);
        UC_FUZZ_CHECK(t.rows.size() == t.layout.numRecords);
        for (const QVector<QVariant>& row : t.rows)
            UC_FUZZ_CHECK(row.size() == t.layout.fields.size());
    } catch (const EToolError& e) {
        // A damaged table, a crash or a hang of the library: a clear error naming the file.
        const QString& m = e.Message();
        UC_FUZZ_CHECK(m.contains(QDir::toNativeSeparators(db)));
        UC_FUZZ_CHECK(m.startsWith(QStringLiteral("Table \"")) || m.startsWith(QStringLiteral("Memo file \"")));
    }
    return 0;
}
