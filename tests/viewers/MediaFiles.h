#pragma once

#include <QString>
#include <QTemporaryDir>

// Small lesson media made at test start with sox and ffmpeg in a temporary folder.
class MediaFiles {
public:
    MediaFiles();
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString dir() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // tone.wav 0.6 s, long.wav 3 s, tone.mp3 0.6 s; clip.avi (mpeg4 + PCM, 160x120),
    // clip.mp4 (h264, 176x144), clip.wmv (wmv2 + wma, 160x120), long.avi (3 s,
    // 160x120), all 1 s unless named long; notmedia.avi is text.
    static constexpr int ClipMs = 1000;

private:
    bool run(const QString& program, const QStringList& args);
    QTemporaryDir dir_;
    QString error_;
};
