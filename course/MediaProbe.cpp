// GLib's headers name members "signals": they come before any Qt header.
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "course/MediaProbe.h"

#include "course/MediaAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <memory>
#include <sys/stat.h>

namespace {

// First line of the cache file. Load ignores a file that begins otherwise, so a change in the
// columns' meaning or order needs a new text here, or old rows would be misread.
const char* const kCacheHeader = "uchebnik media probes 1";

bool InitGst(QString& error)
{
    // call_once lets one thread start GStreamer while the others wait. A failure is kept and given
    // to later callers too; the start is not tried again in this process.
    static std::once_flag once;
    static QString failure;
    std::call_once(once, [] {
        GError* err = nullptr;
        if (!gst_init_check(nullptr, nullptr, &err)) {
            failure = QString::fromUtf8(err ? err->message : "GStreamer cannot start");
            if (err)
                g_error_free(err);
        }
    });
    error = failure;
    return failure.isEmpty();
}

// A GstDiscoverer is a reference-counted GObject, so it is released by unref and not by delete.
struct DiscovererDeleter {
    void operator()(GstDiscoverer* d) const { g_object_unref(d); }
};

// One discoverer per thread: each runs its own pipeline.
GstDiscoverer* ThreadDiscoverer(QString& error)
{
    thread_local std::unique_ptr<GstDiscoverer, DiscovererDeleter> discoverer;
    if (!discoverer) {
        GError* err = nullptr;
        // The limit is in nanoseconds: 20 * GST_SECOND is 20,000,000,000, which needs the 64-bit
        // GstClockTime. If creation fails the pointer stays empty, and the thread's next call
        // tries again.
        discoverer.reset(gst_discoverer_new(GstClockTime(MediaProbe::TimeoutSeconds) * GST_SECOND, &err));
        if (!discoverer) {
            error = QString::fromUtf8(err ? err->message : "no discoverer");
            if (err)
                g_error_free(err);
        }
    }
    return discoverer.get();
}

// Runs the discoverer on one file and turns its answer into plain values for
// MediaAnswer::Understood. The two early returns clear definite because they tell of GStreamer and
// not of the file, so Probe must not cache them.
MediaInfo Discover(const QString& localPath, bool& definite)
{
    definite = true;
    MediaInfo info;
    QString error;
    if (!InitGst(error)) {
        definite = false;
        info.error = error;
        return info;
    }
    GstDiscoverer* d = ThreadDiscoverer(error);
    if (!d) {
        definite = false;
        info.error = error;
        return info;
    }
    const QByteArray uri = MediaAnswer::Uri(localPath);
    GError* err = nullptr;
    GstDiscovererInfo* di = gst_discoverer_discover_uri(d, uri.constData(), &err);
    MediaAnswer answer;
    answer.message = err ? QString::fromUtf8(err->message) : QString();
    if (err)
        g_error_free(err);
    // The result is still NoInfo here, its default, so Understood reports the error text or,
    // without one, "not a medium".
    if (!di)
        return answer.Understood(definite);
    switch (gst_discoverer_info_get_result(di)) {
    case GST_DISCOVERER_OK:
        answer.result = MediaAnswer::Result::Ok;
        break;
    case GST_DISCOVERER_URI_INVALID:
        answer.result = MediaAnswer::Result::UriInvalid;
        break;
    case GST_DISCOVERER_TIMEOUT:
        answer.result = MediaAnswer::Result::Timeout;
        break;
    case GST_DISCOVERER_BUSY:
        answer.result = MediaAnswer::Result::Busy;
        break;
    case GST_DISCOVERER_MISSING_PLUGINS:
        answer.result = MediaAnswer::Result::MissingPlugins;
        // The array ends with a null pointer and belongs to di, so the strings are copied before
        // di is released.
        if (const gchar** details = gst_discoverer_info_get_missing_elements_installer_details(di))
            for (const gchar** p = details; *p; ++p)
                answer.installerDetails << QString::fromUtf8(*p);
        break;
    default:
        answer.result = MediaAnswer::Result::Error;
        break;
    }
    // Streams and duration are read for Ok alone, the one result for which Understood uses them.
    if (answer.result == MediaAnswer::Result::Ok) {
        GList* video = gst_discoverer_info_get_video_streams(di);
        GList* audio = gst_discoverer_info_get_audio_streams(di);
        answer.video = video != nullptr;
        answer.audio = audio != nullptr;
        gst_discoverer_stream_info_list_free(video);
        gst_discoverer_stream_info_list_free(audio);
        const GstClockTime duration = gst_discoverer_info_get_duration(di);
        // An unknown duration is GST_CLOCK_TIME_NONE, the largest 64-bit value, and would pass for
        // a real length without this test. Known ones go from nanoseconds to milliseconds:
        // 2,500,000,000 becomes 2500.
        answer.durationMs = GST_CLOCK_TIME_IS_VALID(duration) ? qint64(duration / GST_MSECOND) : 0;
    }
    gst_discoverer_info_unref(di);
    return answer.Understood(definite);
}

// Keeps an error text within its column: a tab would add a ninth column, for which Load skips the
// row, and a line break would split the row in two.
QString Flat(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

} // namespace

MediaProbe::MediaProbe(QString cacheFile) : cacheFile_(std::move(cacheFile))
{
    Load();
}

MediaProbe::~MediaProbe() = default;

QString MediaProbe::DefaultCacheFile()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is passed over as well, since the cache's place would then depend on the
    // working folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/uchebnik/media-probes.tsv");
}

// Called from the constructor, before another thread can have the object, so it takes no lock.
void MediaProbe::Load()
{
    if (cacheFile_.isEmpty())
        return;
    QFile f(cacheFile_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    if (f.readLine().trimmed() != kCacheHeader)
        return;
    while (!f.atEnd()) {
        const QList<QByteArray> cols = f.readLine().chopped(1).split('\t');
        // The columns are path, size, modification time, playable, duration, video, audio and
        // error. A row of another width is skipped, and its file is simply probed again.
        if (cols.size() != 8)
            continue;
        Entry e;
        e.size = cols[1].toLongLong();
        e.mtimeNs = cols[2].toLongLong();
        e.info.playable = cols[3] == "1";
        e.info.durationMs = cols[4].toLongLong();
        e.info.hasVideo = cols[5] == "1";
        e.info.hasAudio = cols[6] == "1";
        e.info.error = QString::fromUtf8(cols[7]);
        entries_.insert(QUrl::fromPercentEncoding(cols[0]), e);
    }
}

void MediaProbe::Save()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cacheFile_.isEmpty() || !dirty_)
        return;
    QDir().mkpath(QFileInfo(cacheFile_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the cache at commit, so an interrupted
    // write leaves the old cache whole.
    QSaveFile f(cacheFile_);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(kCacheHeader);
    f.write("\n");
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        const Entry& e = it.value();
        // Percent-encoding turns a tab or line break in a path into %09 or %0A, so the path cannot
        // break the row; Load decodes it.
        f.write(QUrl::toPercentEncoding(it.key(), "/"));
        f.write(QStringLiteral("\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                    .arg(e.size)
                    .arg(e.mtimeNs)
                    .arg(e.info.playable ? 1 : 0)
                    .arg(e.info.durationMs)
                    .arg(e.info.hasVideo ? 1 : 0)
                    .arg(e.info.hasAudio ? 1 : 0)
                    .arg(Flat(e.info.error))
                    .toUtf8());
    }
    // After a failed commit dirty_ stays set, so a later Save tries again.
    if (f.commit())
        dirty_ = false;
}

MediaInfo MediaProbe::Probe(const QString& localPath)
{
    const QString path = QFileInfo(localPath).absoluteFilePath();
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0) {
        MediaInfo missing;
        missing.error = MediaProbe::tr("no such file");
        return missing;
    }
    // The discoverer would open a FIFO or a device and wait on it.
    if (!S_ISREG(st.st_mode)) {
        MediaInfo other;
        other.error = MediaProbe::tr("not a regular file");
        return other;
    }
    // Size and time are taken before the file is decoded. If it changes meanwhile, the entry
    // carries the old values and the next Probe finds a mismatch.
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    {
        // The lock ends with this block, since decoding may take many seconds and other threads
        // should go on. Two threads asking for the same new path may both decode it; the later
        // insert replaces the earlier.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.constFind(path);
        if (it != entries_.cend() && it->size == qint64(st.st_size) && it->mtimeNs == mtimeNs) {
            ++cached_;
            return it->info;
        }
    }
    bool definite = true;
    const MediaInfo info = Discover(path, definite);
    std::lock_guard<std::mutex> lock(mutex_);
    ++probed_;
    // An indefinite answer counts as probed but is not stored, so the next Probe tries the file
    // again.
    if (definite) {
        entries_.insert(path, Entry{qint64(st.st_size), mtimeNs, info});
        dirty_ = true;
    }
    return info;
}
