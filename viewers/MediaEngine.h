#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The media engine behind the player. It lives in a module of its own, loaded by the
// first Open, so that the program neither links nor loads the multimedia libraries (and
// the sound server's, the codecs', the network's they bring) before a lesson plays.
class IMediaBackend {
public:
    enum class Status { Other, Loaded, Invalid, EndOfMedia };
    virtual ~IMediaBackend() = default;

    virtual QObject* Player() const = 0;  // the engine's own player object
    virtual QWidget* Video() const = 0;   // the one video widget, made with the backend
    virtual void SetSource(const QString& localFile) = 0; // empty: no medium
    virtual bool Playing() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
    virtual void SetPosition(qint64 ms) = 0;
    virtual bool HasVideo() const = 0;
    virtual QSize NaturalSize() const = 0;
    virtual QString ErrorString() const = 0; // empty when the engine reports no error
    virtual void DetachVideo() = 0;

    // Reports of the engine, on the GUI thread.
    std::function<void(Status)> OnStatus;
    std::function<void(const QString&)> OnError;
};

// A new backend: its Qt objects are children of `owner`, its video widget a hidden child
// of `videoParent`. The module is loaded on the first call; null when it cannot be, with
// the reason in MediaEngineError(). Until the preparation below is done, the call waits
// for it in a local event loop that delivers no user input.
IMediaBackend* CreateMediaBackend(QObject* owner, QWidget* videoParent);
QString MediaEngineError();
// Loads the module and starts the media framework with its common plug-ins on a helper
// thread, once (later calls do nothing); the GUI thread goes on meanwhile. Its failures
// are not reported: the first backend meets them and says so as it would without it.
void PrepareMediaEngine();

#define UC_MEDIA_ENGINE_MODULE "uc_mediaengine"
#define UC_MEDIA_ENGINE_ENTRY "uc_media_backend"
#define UC_MEDIA_ENGINE_WARM_UP "uc_media_warm_up"
