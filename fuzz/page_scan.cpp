// The page scan of the course check: whatever bytes a page holds (byte order marks, meta
// charsets, http-equiv, undeclared legacy text), the scan ends, and every reference it
// gives is a relative local target, cut of fragment and query, each once. Read from a
// file by the rule for course files, the page gives the same scan.
#include "FuzzTarget.h"

#include "course/PageScan.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QTemporaryDir& Folder()
{
    static const QTemporaryDir dir(QDir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                                         : QDir::tempPath())
                                       .filePath(QStringLiteral("uc-fuzz-page-XXXXXX")));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        InitPageScan();
        return true;
    }();
    Q_UNUSED(ready);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PageScan scan = ScanPageBytes(bytes);
    UC_FUZZ_CHECK(scan.read && scan.readError.isEmpty() && !scan.tooLarge);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        UC_FUZZ_CHECK(scan.declared == "UTF-8");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        UC_FUZZ_CHECK(scan.declared.startsWith("UTF-16"));
    UC_FUZZ_CHECK(!scan.legacy || scan.declared.isEmpty());
    UC_FUZZ_CHECK(scan.legacy || scan.detected.isEmpty());
    QSet<QString> seen;
    for (const PageScan::Reference& r : scan.references) {
        UC_FUZZ_CHECK(!r.what.isEmpty());
        UC_FUZZ_CHECK(!r.target.isEmpty());
        UC_FUZZ_CHECK(!r.target.contains(QLatin1Char('#')) && !r.target.contains(QLatin1Char('?')));
        UC_FUZZ_CHECK(!r.target.startsWith(QLatin1Char('/')) && !r.target.startsWith(QLatin1Char('\\')));
        UC_FUZZ_CHECK(!seen.contains(r.target));
        seen.insert(r.target);
    }

    UC_FUZZ_CHECK(Folder().isValid());
    const QString path = Folder().filePath(QStringLiteral("page.htm"));
    {
        QFile f(path);
        UC_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        UC_FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    const PageScan read = ScanPage(path);
    UC_FUZZ_CHECK(read.read && read.declared == scan.declared && read.legacy == scan.legacy);
    UC_FUZZ_CHECK(read.references.size() == scan.references.size());
    for (qsizetype i = 0; i < read.references.size(); ++i)
        UC_FUZZ_CHECK(read.references[i].target == scan.references[i].target);
    return 0;
}
