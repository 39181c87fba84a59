// The media engine's module: everything that needs the multimedia libraries.
#include "viewers/MediaEngine.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>
#include <gst/gst.h>

namespace {

// The video widget's own window paints each frame with the raster engine. With GL it
// would, on its first paint, make a GL context of the media framework's (tens of
// milliseconds) and then rebuild the sink of the pipeline already playing, the GUI thread
// waiting a third of a second for it. The widget reads the attribute when it is made.
QVideoWidget* RasterVideoWidget(QWidget* parent)
{
    const bool was = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    auto* video = new QVideoWidget(parent);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, was);
    return video;
}

class Backend final : public IMediaBackend {
public:
    Backend(QObject* owner, QWidget* videoParent)
        : player_(new QMediaPlayer(owner)), audio_(new QAudioOutput(owner)), video_(RasterVideoWidget(videoParent))
    {
        player_->setAudioOutput(audio_);
        video_->hide();
        player_->setVideoOutput(video_.data());
        QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_, [this](QMediaPlayer::MediaStatus s) {
            if (!OnStatus)
                return;
            switch (s) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                OnStatus(Status::Loaded);
                break;
            case QMediaPlayer::InvalidMedia:
                OnStatus(Status::Invalid);
                break;
            case QMediaPlayer::EndOfMedia:
                OnStatus(Status::EndOfMedia);
                break;
            default:
                OnStatus(Status::Other);
            }
        });
        QObject::connect(player_, &QMediaPlayer::errorOccurred, player_, [this](QMediaPlayer::Error, const QString& text) {
            if (OnError)
                OnError(text);
        });
    }
    ~Backend() override
    {
        delete player_.data();
        delete audio_.data();
    }

    QObject* Player() const override { return player_; }
    QWidget* Video() const override { return video_; }
    void SetSource(const QString& localFile) override
    {
        player_->setSource(localFile.isEmpty() ? QUrl() : QUrl::fromLocalFile(localFile));
    }
    bool Playing() const override { return player_->playbackState() == QMediaPlayer::PlayingState; }
    void Play() override { player_->play(); }
    void Pause() override { player_->pause(); }
    qint64 Position() const override { return player_->position(); }
    qint64 Duration() const override { return player_->duration(); }
    void SetPosition(qint64 ms) override { player_->setPosition(ms); }
    bool HasVideo() const override { return player_->hasVideo(); }
    QSize NaturalSize() const override
    {
        QSize s = player_->metaData().value(QMediaMetaData::Resolution).toSize();
        if (!s.isValid() || s.isEmpty())
            s = player_->videoSink() ? player_->videoSink()->videoSize() : QSize();
        return s;
    }
    QString ErrorString() const override
    {
        return player_->error() == QMediaPlayer::NoError ? QString() : player_->errorString();
    }
    void DetachVideo() override { player_->setVideoOutput(static_cast<QObject*>(nullptr)); }

private:
    QPointer<QMediaPlayer> player_;
    QPointer<QAudioOutput> audio_;
    QPointer<QVideoWidget> video_;
};

} // namespace

extern "C" Q_DECL_EXPORT IMediaBackend* uc_media_backend(QObject* owner, QWidget* videoParent)
{
    return new Backend(owner, videoParent);
}

// Run on a helper thread before the first backend is made: starts the media framework and
// loads the plug-ins that every lesson's pipeline, and the engine's device list, load at
// once, so that neither the GUI thread nor the first medium waits for them. Touches no Qt
// object. Whatever fails here is left for the backend to meet and report as it would.
extern "C" Q_DECL_EXPORT void uc_media_warm_up()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return;
    GstRegistry* registry = gst_registry_get();
    // The player's pipeline, its sinks, the type finders and the decoders of most formats.
    for (const char* name : {"coreelements", "playback", "typefindfunctions", "audioconvert", "audioresample",
                             "volume", "autodetect", "videoconvertscale", "libav"}) {
        if (GstPlugin* plugin = gst_registry_find_plugin(registry, name)) {
            if (GstPlugin* loaded = gst_plugin_load(plugin))
                gst_object_unref(loaded);
            gst_object_unref(plugin);
        }
    }
    GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* p = providers; p; p = p->next)
        if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(p->data)))
            gst_object_unref(loaded);
    gst_plugin_feature_list_free(providers);
}
