#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <mutex>

// Whether the player can play a lesson's medium, as GStreamer's discoverer finds it
// (the player plays through GStreamer). Results are cached by path, size and modification
// time in a cache file, so a course is probed once. Probe() may run in several threads.
struct MediaInfo {
    bool playable = false;
    QString error;          // why it cannot be played
    qint64 durationMs = 0;
    bool hasVideo = false;
    bool hasAudio = false;
};

class MediaProbe {
    Q_DECLARE_TR_FUNCTIONS(MediaProbe)

public:
    // `cacheFile` empty: no cache.
    explicit MediaProbe(QString cacheFile);
    ~MediaProbe();
    MediaProbe(const MediaProbe&) = delete;
    MediaProbe& operator=(const MediaProbe&) = delete;

    MediaInfo Probe(const QString& localPath);
    // Writes the cache when new results came in; failures to write are ignored (a cache).
    void Save();

    int probed() const { return probed_; }   // files decoded by this object
    int cached() const { return cached_; }   // answers taken from the cache

    // $XDG_CACHE_HOME/uchebnik/media-probes.tsv (~/.cache when unset).
    static QString DefaultCacheFile();
    // Seconds the discoverer may take for one file.
    static constexpr int TimeoutSeconds = 20;

private:
    struct Entry {
        qint64 size = 0;
        qint64 mtimeNs = 0;
        MediaInfo info;
    };
    void Load();

    QString cacheFile_;
    std::mutex mutex_;
    QHash<QString, Entry> entries_;
    bool dirty_ = false;
    int probed_ = 0;
    int cached_ = 0;
};
