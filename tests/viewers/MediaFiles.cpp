#include "tests/viewers/MediaFiles.h"

#include <QFile>
#include <QProcess>

MediaFiles::MediaFiles()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString src = QStringLiteral("testsrc=size=%1:rate=25:duration=%2");
    const QString tone = QStringLiteral("sine=frequency=440:duration=%1");
    const QStringList quiet{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    const QString lavfi = QStringLiteral("lavfi");
    run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                QStringLiteral("2"), path(QStringLiteral("tone.wav")), QStringLiteral("synth"),
                                QStringLiteral("0.6"), QStringLiteral("sine"), QStringLiteral("440")})
        && run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                       QStringLiteral("2"), path(QStringLiteral("long.wav")), QStringLiteral("synth"),
                                       QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440")})
        && run(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("0.6")),
                                                             QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), path(QStringLiteral("tone.mp3"))})
        && run(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("1")),
                                                             QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("1")),
                                                             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                                                             path(QStringLiteral("clip.avi"))})
        && run(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("3")),
                                                             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), path(QStringLiteral("long.avi"))})
        && run(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("176x144"), QStringLiteral("1")),
                                                             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                             path(QStringLiteral("clip.mp4"))})
        && run(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), lavfi, QStringLiteral("-i"), src.arg(QStringLiteral("160x120"), QStringLiteral("1")),
                                                             QStringLiteral("-f"), lavfi, QStringLiteral("-i"), tone.arg(QStringLiteral("1")),
                                                             QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"), QStringLiteral("wmav2"),
                                                             path(QStringLiteral("clip.wmv"))});
    QFile text(path(QStringLiteral("notmedia.avi")));
    if (ok() && (!text.open(QIODevice::WriteOnly) || text.write("not a video\n") < 0))
        error_ = QStringLiteral("cannot write notmedia.avi");
}

bool MediaFiles::run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}
