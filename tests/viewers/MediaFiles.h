#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Small lesson media made with sox and ffmpeg. They go to a temporary folder, or, when
// UC_TEST_MEDIA_CACHE names a folder, are made there once and reused by every test
// process that asks for the same files (the split suites would otherwise make them
// again in each process).
class MediaFiles {
public:
    MediaFiles();
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString dir() const { return dir_; }
    QString path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }

    // tone.wav 0.6 s, long.wav 3 s, tone.mp3 0.6 s; clip.avi (mpeg4 + PCM, 160x120),
    // clip.mp4 (h264, 176x144), clip.wmv (wmv2 + wma, 160x120), long.avi (3 s,
    // 160x120), all 1 s unless named long; notmedia.avi is text.
    static constexpr int ClipMs = 1000;

private:
    struct Command {
        QString program;
        QStringList args;
    };
    QList<Command> recipe() const;
    bool make(const QString& into);
    bool run(const QString& program, const QStringList& args);
    std::unique_ptr<QTemporaryDir> temp_;
    QString dir_;
    QString error_;
};
