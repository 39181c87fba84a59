/*
 * Makes small sound and video files with sox and ffmpeg, plus a text file posing as a video.
 * Without a cache folder in UC_TEST_MEDIA_CACHE they go into a temporary folder, made anew for
 * each object; with one, they are made once per recipe under a lock and reused. The recipe lists
 * commands with a placeholder for the folder, which is replaced just before they run. The
 * constructor cannot return a failure, so the reason is left in error_.
 */
#include "tests/viewers/MediaFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>

namespace {
// Stands in for the folder in the recipe; replaced by the real one when run.
const QString Here = QStringLiteral("@DIR@");
} // namespace

MediaFiles::MediaFiles()
{
    const QString cache = qEnvironmentVariable("UC_TEST_MEDIA_CACHE");
    if (cache.isEmpty()) {
        // QTemporaryDir deletes its folder when destroyed; as a member it keeps the files for the
        // life of this object.
        temp_ = std::make_unique<QTemporaryDir>();
        if (!temp_->isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        dir_ = temp_->path();
        make(dir_);
        return;
    }
    // The stamp names the recipe, so a changed recipe makes the files again.
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The placeholder is hashed, not the real folder, so the stamp is the same wherever the cache
    // lies. Changing a duration from 0.6 to 0.7, say, leads to a new folder.
    for (const Command& c : recipe())
        h.addData((c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
    const QString stamp = QString::fromLatin1(h.result().toHex().left(12));
    dir_ = cache + QLatin1Char('/') + stamp;
    // The lock file lies in the cache folder, which must therefore exist first.
    QDir().mkpath(cache);
    QLockFile lock(cache + QStringLiteral("/.lock"));
    // By default QLockFile treats a lock as stale after 30 seconds, while a single command here
    // may take up to 60. Zero turns off that age limit.
    lock.setStaleLockTime(0);
    // lock() waits as long as another process holds the lock, so false means an error, not a busy
    // cache.
    if (!lock.lock()) {
        error_ = QStringLiteral("cannot lock ") + cache;
        return;
    }
    // Looked at only under the lock, so a process that had to wait finds the files the other one
    // made.
    if (QFile::exists(dir_ + QStringLiteral("/.complete")))
        return;
    // No marker means an earlier attempt did not finish; its files may be partial and are thrown
    // away.
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    if (make(dir_)) {
        // Written last, and only after every file was made. Its existence is all that counts, so
        // it stays empty.
        QFile done(dir_ + QStringLiteral("/.complete"));
        if (!done.open(QIODevice::WriteOnly))
            error_ = QStringLiteral("cannot write ") + done.fileName();
    }
}

QList<MediaFiles::Command> MediaFiles::recipe() const
{
    // Size and duration are filled in together: "160x120" and "3" give a 3-second picture of 75
    // frames.
    const QString src = QStringLiteral("testsrc=size=%1:rate=25:duration=%2");
    const QString tone = QStringLiteral("sine=frequency=440:duration=%1");
    // "-v error" keeps routine output out of the message that run() reports; "-y" overwrites
    // without asking.
    const QStringList quiet{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    const QString lavfi = QStringLiteral("lavfi");
    auto at = [](const char* name) { return Here + QLatin1Char('/') + QLatin1String(name); };
    return {
        {QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                 QStringLiteral("2"), at("tone.wav"), QStringLiteral("synth"), QStringLiteral("0.6"),
                                 QStringLiteral("sine"), QStringLiteral("440")}},
        {QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                 QStringLiteral("2"), at("long.wav"), QStringLiteral("synth"), QStringLiteral("3"),
                                 QStringLiteral("sine"), QStringLiteral("440")}},
        {QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("0.6")),
                                                       QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), at("tone.mp3")}},
        {QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("1")),
                                                       QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("1")),
                                                       QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                                                       at("clip.avi")}},
        {QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("3")),
                                                       QStringLiteral("-c:v"), QStringLiteral("mpeg4"), at("long.avi")}},
        {QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("176x144"), QStringLiteral("1")),
                                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                       at("clip.mp4")}},
        {QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("1")),
                                                       QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("1")),
                                                       QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"), QStringLiteral("wmav2"),
                                                       at("clip.wmv")}},
    };
}

bool MediaFiles::make(const QString& into)
{
    for (const Command& c : recipe()) {
        // The arguments are copied because the command is const; "@DIR@/clip.avi" becomes clip.avi
        // inside the given folder.
        QStringList args = c.args;
        for (QString& a : args)
            a.replace(Here, into);
        // The first failure stops the rest, with error_ already set by run().
        if (!run(c.program, args))
            return false;
    }
    QFile text(into + QStringLiteral("/notmedia.avi"));
    if (!text.open(QIODevice::WriteOnly) || text.write("not a video\n") < 0) {
        error_ = QStringLiteral("cannot write notmedia.avi");
        return false;
    }
    return true;
}

bool MediaFiles::run(const QString& program, const QStringList& args)
{
    QProcess p;
    // ffmpeg writes its errors to stderr; merging the channels lets readAll() pick them up.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // waitForFinished also returns false when the program could not be started, for instance
    // because it is not installed. There is no output then, and errorString() gives the reason.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}
