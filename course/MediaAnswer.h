#pragma once

#include "course/MediaProbe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What passes between a lesson and GStreamer's discoverer, as plain values: the lesson's
// path becomes the URI the discoverer is given, and the discoverer's answer becomes what
// the check reports. Both come from outside (the lesson table, the medium's bytes), so
// they are pure functions that the fuzzing covers without a pipeline.
struct MediaAnswer {
    enum class Result { Ok, UriInvalid, Error, Timeout, Busy, MissingPlugins, NoInfo };
    Result result = Result::NoInfo;
    QString message;              // the discoverer's error text, if any
    QStringList installerDetails; // "gstreamer|1.0|app|description|type", for missing plug-ins
    bool video = false;
    bool audio = false;
    qint64 durationMs = 0;

    // The file URI for a local path (a relative one is taken under the working folder):
    // the path's bytes, percent-encoded where a URI needs it.
    static QByteArray Uri(const QString& localPath);

    // What the check reports: playable or why not, on one line. `definite` is false when
    // the answer may change on another try (a time-out), so it is not cached.
    MediaInfo Understood(bool& definite) const;
};
