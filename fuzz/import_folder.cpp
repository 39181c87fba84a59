// The import of a whole legacy course folder. The input describes the folder: each entry
// names one table or memo file and what lies under that name (the file's bytes, a FIFO,
// a link to /dev/zero or /dev/null, a folder, a dangling link, a sparse file of a stated
// size), so the corpus holds what git cannot keep and the folder is made at run time.
// Whatever the folder holds, the import ends in a store or in an error naming the folder
// or one of its files, soon, and leaves nothing in the target folder when it fails.
//
// Entry: kind (1 byte), name (1 byte: table, .db or .mb, letter case), length (2 bytes,
// little-endian), then that many bytes: the contents, or for a sparse file its first bytes
// followed by the file's size in MiB (last 2 bytes, at most 300).
#include "FuzzTarget.h"

#include "command/ToolError.h"
#include "data/Schema.h"
#include "legacy/LegacyImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#ifdef UC_LIBFUZZER
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// A link that cannot be made leaves the entry out: the folder is then simply smaller.
void Link(const char* target, const QByteArray& at)
{
    if (symlink(target, at.constData()) != 0)
        return;
}

#ifdef UC_LIBFUZZER
const int childQuiet = [] {
    return pthread_atfork(nullptr, nullptr, [] { __sanitizer_set_death_callback(nullptr); });
}();
#endif

enum Kind : uint8_t { Regular, Fifo, DevZero, DevNull, Folder, Dangling, Sparse, KindCount };

QString Scratch()
{
    return QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

QString EntryName(uint8_t code)
{
    const QList<schema::Table>& tables = schema::Tables();
    QString name = tables[(code >> 2) % tables.size()].name + ((code & 1) ? QStringLiteral(".mb") : QStringLiteral(".db"));
    return (code & 2) ? name.toUpper() : name;
}

void Make(const QString& path, uint8_t kind, const QByteArray& payload)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind % KindCount) {
    case Regular:
    case Sparse: {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        if (kind % KindCount == Regular) {
            f.write(payload);
            return;
        }
        const qsizetype n = payload.size();
        const qint64 mib = n >= 2 ? qMin<qint64>(quint8(payload[n - 2]) | quint8(payload[n - 1]) << 8, 300) : 0;
        f.write(payload.left(qMax<qsizetype>(n - 2, 0)));
        f.resize(qMax<qint64>(f.size(), mib << 20));
        return;
    }
    case Fifo:
        mkfifo(native.constData(), 0644);
        return;
    case DevZero:
        Link("/dev/zero", native);
        return;
    case DevNull:
        Link("/dev/null", native);
        return;
    case Folder:
        mkdir(native.constData(), 0755);
        return;
    case Dangling:
        Link("gone.db", native);
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir src(QDir(Scratch()).filePath(QStringLiteral("uc-fuzz-import-XXXXXX")));
    QTemporaryDir dest(QDir(Scratch()).filePath(QStringLiteral("uc-fuzz-store-XXXXXX")));
    UC_FUZZ_CHECK(src.isValid() && dest.isValid());
    for (size_t at = 0; at + 4 <= size;) {
        const uint8_t kind = data[at];
        const QString name = EntryName(data[at + 1]);
        const size_t n = std::min<size_t>(size - at - 4, size_t(data[at + 2]) | size_t(data[at + 3]) << 8);
        const QString path = QDir(src.path()).filePath(name);
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            Make(path, kind, QByteArray(reinterpret_cast<const char*>(data + at + 4), qsizetype(n)));
        at += 4 + n;
    }
    const QStringList before = QDir(src.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    ImportOptions options;
    options.limits.timeoutMs = 3000;
    options.limits.maxOutput = qint64(64) << 20;
    options.limits.memoryBytes = qint64(1) << 30;
    try {
        const ImportReport report = ImportCourse(src.path(), dest.path(), options);
        UC_FUZZ_CHECK(QFileInfo::exists(report.storePath));
        UC_FUZZ_CHECK(report.tables.size() == schema::Tables().size());
    } catch (const Exception& e) {
        UC_FUZZ_CHECK(e.Message().contains(QDir::toNativeSeparators(src.path())));
        UC_FUZZ_CHECK(QDir(dest.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // The legacy folder is never written.
    UC_FUZZ_CHECK(QDir(src.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot) == before);
    return 0;
}
