// The media engine's module: everything that needs the multimedia libraries.
#include "viewers/MediaEngine.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

class Backend final : public IMediaBackend {
public:
    Backend(QObject* owner, QWidget* videoParent)
        : player_(new QMediaPlayer(owner)), audio_(new QAudioOutput(owner)), video_(new QVideoWidget(videoParent))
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
