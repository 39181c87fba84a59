// The media player: device model, enabled flags of the bar, toggling, the end of the
// medium, open failures and their texts, the picture on its display.
#include "tests/viewers/MediaFiles.h"
#include "tests/viewers/Wait.h"

#include "frame/Application.h"
#include "frame/Controls.h"
#include "core/Errors.h"
#include "frame/MessageBoxes.h"
#include "frame/Startup.h"
#include "viewers/MediaEngine.h"
#include "viewers/MediaPlayer.h"

#include <QApplication>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtTest>
#include <memory>

namespace {

using Btn = TMPBtnType;

// Puts the enabled state of Play, Pause and Stop into one string of digits in that order, so a
// single compare checks the whole bar: "011" means Play is off while Pause and Stop are on.
QString Flags(const TMediaPlayer& mp)
{
    QString s;
    for (Btn b : {Btn::btPlay, Btn::btPause, Btn::btStop})
        s += mp.ButtonEnabled(b) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Gives the mode as a word, so that data tables can name it and a failed compare prints something
// readable.
QString ModeName(TMPModes m)
{
    switch (m) {
    case TMPModes::mpNotReady:
        return QStringLiteral("none");
    case TMPModes::mpStopped:
        return QStringLiteral("stopped");
    case TMPModes::mpPlaying:
        return QStringLiteral("playing");
    case TMPModes::mpPaused:
        return QStringLiteral("paused");
    }
    // Reached only for a value outside the four modes. The empty text matches none of the expected
    // words, so a compare with it fails.
    return {};
}

// Counts the frames that reach the picture.
struct FrameCounter {
    // Counting starts at construction, so a test builds the counter before Play, or in the middle
    // of playing to prove that frames still arrive. The slot holds this object's address,
    // therefore the counter must stay where it is and must die before its sink.
    explicit FrameCounter(QVideoSink* sink)
    {
        // No receiver object is named here, so the connection would last as long as the sink. It
        // is kept in c for the destructor to cut.
        c = QObject::connect(sink, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& f) {
            // The sink also signals when its picture is taken away, with an invalid frame; only
            // real pictures count.
            if (f.isValid())
                ++frames;
        });
    }
    ~FrameCounter() { QObject::disconnect(c); }
    int frames = 0;
    QMetaObject::Connection c;
};

} // namespace

// Drives a real player with mouse, keyboard and direct calls, and reads back its flags, mode,
// position and picture. The media files and the application are made once for the run; init builds
// a new window, panel and player for each test row and cleanup destroys them, so no open device
// passes from one row to the next. OnClick events collect in clicks and error texts in boxes,
// which init empties as well. Most tests open a file with openFile and then act on mp.
class TestMediaPlayer : public QObject {
    Q_OBJECT

    std::unique_ptr<MediaFiles> media;
    std::unique_ptr<TApplication> app;
    // Borrowed from the application: initTestCase keeps this pointer and moves the ownership into
    // app.
    RecordingMessageBoxes* boxes = nullptr;
    // Parent of panel and mp, so resetting it deletes both; the raw pointers below own nothing.
    std::unique_ptr<QWidget> host;
    TPanel* panel = nullptr;
    TMediaPlayer* mp = nullptr;
    // The buttons that raised OnClick, in order. It stays right only while a test keeps the
    // handler that init installs.
    QList<Btn> clicks;

    QString file(const char* name) const { return media->path(QString::fromLatin1(name)); }

    // Open reports a failure by throwing, and the exception passes through here to the caller;
    // openWithoutTheModule catches it around this call.
    void openFile(const char* name)
    {
        mp->FileName = file(name);
        mp->Open();
    }
    // Sends a real mouse click to the middle of the button, whether it is enabled or not. The bar
    // itself must therefore decide to ignore it, which a direct call of Play or Stop would not
    // show.
    void click(Btn b) { QTest::mouseClick(mp, Qt::LeftButton, {}, mp->ButtonRect(b).center()); }
    // Waits for the medium to run out. The mode alone is not enough, as it is also "stopped" right
    // after Open; there the position is still 0, while at the end it stays where playing finished.
    // A press of Stop in mid-play would satisfy this too.
    bool waitEnd(int ms = 5000)
    {
        return WaitUntil([&] { return mp->Mode() == TMPModes::mpStopped && mp->Position() > 0; }, ms);
    }

private slots:
    // Runs once before all tests. A failure here makes QtTest skip the tests, so missing media are
    // reported once and not by every row.
    void initTestCase()
    {
        media = std::make_unique<MediaFiles>();
        QVERIFY2(media->ok(), qPrintable(media->error()));
        app = std::make_unique<TApplication>();
        // The caption that spaceBarWithNothingOpenFailsInTheAction expects on the error box.
        app->Title = QStringLiteral("Электронный учебник");
        auto rec = std::make_unique<RecordingMessageBoxes>();
        // Must be taken before the move below, which leaves rec empty.
        boxes = rec.get();
        app->SetMessageBoxes(std::move(rec));
    }

    // Runs before each test and each data row.
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(420, 320);
        panel = new TPanel(host.get());
        panel->setGeometry(0, 30, 400, 280);
        panel->SetBevelOuter(TBevelCut::bvNone);
        panel->SetCaption(QStringLiteral("Это звуковой файл"));
        mp = new TMediaPlayer(host.get());
        // The bar covers y 5 to 24 and the panel begins at y 30, so a click on a button cannot
        // land on the panel.
        mp->setGeometry(5, 5, 85, 20);
        mp->SetDisplay(panel);
        clicks.clear();
        // The handler leaves its bool argument untouched, so the button's default action still
        // follows. The compare sits in a lambda: a mismatch marks the test as failed but leaves
        // only the lambda.
        mp->OnClick = [this](QObject* sender, Btn b, bool&) {
            QCOMPARE(sender, static_cast<QObject*>(mp));
            clicks << b;
        };
        host->show();
        host->activateWindow(); // the space bar needs the focus, also with no window manager
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // The recorder lives for the whole run, so boxes from an earlier test have to be dropped.
        boxes->clear();
    }

    // Deleting the host deletes the panel and the player with it. The pointers are cleared
    // afterwards so that none of them dangles until the next init.
    void cleanup()
    {
        host.reset();
        mp = nullptr;
        panel = nullptr;
    }

    void nothingOpenAtStart()
    {
        QVERIFY(!mp->IsOpen());
        QCOMPARE(Flags(*mp), QStringLiteral("000"));
        QCOMPARE(mp->Backend(), nullptr); // no engine before the first Open
        QCOMPARE(mp->sizeHint(), QSize(85, 20));
    }

    // For audio the expected size is a default QSize, which is -1 by -1 and so differs from 0 by
    // 0.
    void openReadsTheDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QSize>("natural");
        QTest::newRow("wav") << "tone.wav" << false << QSize();
        QTest::newRow("mp3") << "tone.mp3" << false << QSize();
        QTest::newRow("avi") << "clip.avi" << true << QSize(160, 120);
        QTest::newRow("mp4") << "clip.mp4" << true << QSize(176, 144);
        QTest::newRow("wmv") << "clip.wmv" << true << QSize(160, 120);
    }
    void openReadsTheDevice()
    {
        QFETCH(QString, name);
        QFETCH(bool, video);
        QFETCH(QSize, natural);
        mp->FileName = media->path(name);
        mp->Open();
        // Everything from here to the flags is read with no wait in between: when Open returns,
        // the kind, size and mode of the medium must already be known.
        QVERIFY(mp->IsOpen());
        QCOMPARE(mp->HasVideo(), video);
        QCOMPARE(mp->NaturalSize(), natural);
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("stopped"));
        QCOMPARE(mp->Position(), 0);
        QCOMPARE(Flags(*mp), QStringLiteral("100"));
        // The picture lies on the display at natural size; audio leaves the caption free.
        QVideoWidget* vw = mp->VideoWidget();
        // The video widget exists for audio as well; it is only hidden then.
        QVERIFY(vw);
        QCOMPARE(vw->isVisible(), video);
        if (video) {
            QCOMPARE(vw->parentWidget(), panel);
            QCOMPARE(vw->geometry(), QRect(QPoint(0, 0), natural));
        }
        // Each format plays to its end.
        FrameCounter frames(mp->Backend()->videoSink());
        // Play called by the program leaves the flags at "100", so only waitEnd tells that the
        // medium has ended.
        mp->Play();
        QVERIFY(waitEnd());
        QCOMPARE(Flags(*mp), QStringLiteral("100"));
        // One compare covers both kinds: a video must have delivered more than five frames, a
        // sound file must not.
        QCOMPARE(frames.frames > 5, video);
        QVERIFY(boxes->boxes.empty());
    }

    // The flag table: steps are p/u/s (mouse on Play/Pause/Stop), P/U (the program's own
    // Play/Pause), e (wait for the end), c (Close).
    void enabledFlags_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("mode");
        QTest::newRow("open") << "" << "100" << "stopped";
        QTest::newRow("play button") << "p" << "011" << "playing";
        QTest::newRow("pause button") << "pu" << "111" << "paused";
        // The second click resumes, but the flags stay "111": the first pause switched Play on and
        // the resume does not switch it off again.
        QTest::newRow("pause button twice") << "puu" << "111" << "playing";
        QTest::newRow("stop button") << "ps" << "100" << "stopped";
        QTest::newRow("stop while paused") << "pus" << "100" << "stopped";
        QTest::newRow("play after stop") << "psp" << "011" << "playing";
        QTest::newRow("end of medium") << "pe" << "100" << "stopped";
        // Calls made by the program change the mode and leave the buttons alone. Only the mouse,
        // the keyboard, the end of the medium, Open and Close move the flags, hence "100" while
        // playing.
        QTest::newRow("program play") << "P" << "100" << "playing";
        QTest::newRow("program play, pause") << "PU" << "100" << "paused";
        // The click on Play gives "011"; the program's Pause then changes the mode to paused and
        // keeps those flags, unlike the Pause button, which gives "111".
        QTest::newRow("program pause over buttons") << "pU" << "011" << "paused";
        QTest::newRow("program end") << "Pe" << "100" << "stopped";
        QTest::newRow("close") << "pc" << "000" << "none";
    }
    // Replays the steps one character at a time on a freshly opened file and compares the state
    // after the last one. For example "pus" goes through 011 and 111 and ends at 100.
    void enabledFlags()
    {
        QFETCH(QString, steps);
        QFETCH(QString, flags);
        QFETCH(QString, mode);
        openFile("tone.wav");
        for (QChar c : steps) {
            switch (c.toLatin1()) {
            case 'p': click(Btn::btPlay); break;
            case 'u': click(Btn::btPause); break;
            case 's': click(Btn::btStop); break;
            case 'P': mp->Play(); break;
            case 'U': mp->Pause(); break;
            case 'e': QVERIFY(waitEnd()); break;
            case 'c': mp->Close(); break;
            }
        }
        QCOMPARE(Flags(*mp), flags);
        QCOMPARE(ModeName(mp->Mode()), mode);
        // On failure the texts of the recorded error boxes are printed, which tells which action
        // failed.
        QVERIFY2(boxes->boxes.empty(), qPrintable(boxes->texts(RecordingMessageBoxes::Kind::Error).join('|')));
    }

    // The handler notes the mode it finds. Seeing "stopped" on the click that starts playing
    // proves that it runs before the action, and setting doDefault to false proves that it can
    // hold the action back.
    void clickRaisesOnClickBeforeTheAction()
    {
        // Three seconds long, so the end of the medium cannot change the mode between the two
        // clicks.
        openFile("long.wav");
        QString seen;
        mp->OnClick = [&](QObject*, Btn b, bool& doDefault) {
            seen = ModeName(mp->Mode());
            doDefault = b != Btn::btStop; // the handler may cancel the action
        };
        click(Btn::btPlay);
        QCOMPARE(seen, QStringLiteral("stopped"));
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        click(Btn::btStop);
        QCOMPARE(seen, QStringLiteral("playing"));
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        QCOMPARE(Flags(*mp), QStringLiteral("011")); // no action, no flag change
    }

    // After Open only Play is enabled, so the first two clicks must leave no trace. Of the two
    // clicks on Play only the first counts, since it disables the button, and clicks ends with one
    // entry.
    void disabledButtonsRaiseNothing()
    {
        openFile("tone.wav");
        for (Btn b : {Btn::btPause, Btn::btStop})
            click(b);
        QVERIFY(clicks.isEmpty());
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("stopped"));
        click(Btn::btPlay);
        click(Btn::btPlay); // now disabled
        QCOMPARE(clicks, QList<Btn>{Btn::btPlay});
    }

    // Walks the bar with the Right key and presses each button with the space bar. The button
    // focus starts at Play, moves one button per key and does not wrap round after Stop.
    void spaceBarPressesTheFocusedButton()
    {
        openFile("long.wav");
        // Qt gives a widget the keyboard focus only in the active window, so this comes before
        // setFocus.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        mp->setFocus();
        QVERIFY(WaitUntil([&] { return mp->hasFocus(); }));
        QCOMPARE(mp->FocusedButton(), Btn::btPlay);
        QTest::keyClick(mp, Qt::Key_Space);
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        QTest::keyClick(mp, Qt::Key_Right);
        QCOMPARE(mp->FocusedButton(), Btn::btPause);
        QTest::keyClick(mp, Qt::Key_Space);
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("paused"));
        QTest::keyClick(mp, Qt::Key_Right);
        QTest::keyClick(mp, Qt::Key_Right); // stays on the last button
        QCOMPARE(mp->FocusedButton(), Btn::btStop);
        QTest::keyClick(mp, Qt::Key_Space);
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("stopped"));
        QCOMPARE(clicks, (QList<Btn>{Btn::btPlay, Btn::btPause, Btn::btStop}));
        QCOMPARE(Flags(*mp), QStringLiteral("100"));
    }

    void spaceBarWithNothingOpenFailsInTheAction()
    {
        // The keyboard presses the focused button as it stands: the handler runs, then
        // the action fails and the default handler shows the device's text.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        mp->setFocus();
        QVERIFY(WaitUntil([&] { return mp->hasFocus(); }));
        QTest::keyClick(mp, Qt::Key_Space);
        // The click is recorded although Play is disabled, where a mouse click on the same button
        // would raise nothing.
        QCOMPARE(clicks, QList<Btn>{Btn::btPlay});
        // The box text ends in a full stop that the exception's own message lacks, as noDeviceOpen
        // shows; it is added on the way to the box.
        QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::Error), QStringList{QStringLiteral("No MCI device open.")});
        QCOMPARE(boxes->boxes.front().caption, QStringLiteral("Электронный учебник"));
        QCOMPARE(Flags(*mp), QStringLiteral("000"));
    }

    // Without an open device Play, Pause and Stop throw, while Close and SetDisplayRect return
    // quietly. The rectangle is not kept either: DisplayRect still gives an empty one afterwards.
    void noDeviceOpen()
    {
        for (auto call : {&TMediaPlayer::Play, &TMediaPlayer::Pause, &TMediaPlayer::Stop}) {
            try {
                (mp->*call)();
                QFAIL("no error raised");
            } catch (const EMCIDeviceError& e) {
                QCOMPARE(e.Message(), QStringLiteral("No MCI device open"));
            }
        }
        mp->Close(); // nothing
        mp->SetDisplayRect(1, 1, 50, 50);
        QCOMPARE(mp->DisplayRect(), QRect());
        QVERIFY(!mp->IsOpen());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing file") << "missing.avi" << "Resource not found.";
        QTest::newRow("not a medium") << "notmedia.avi" << "Could not determine type of stream.";
        QTest::newRow("no file name") << "" << "Unknown error code";
    }
    // A failed Open must leave the player closed and not fall back to the medium that was playing
    // before. Each row checks that the picture, the engine and the flags are all put away, and
    // that the next Open works.
    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Something plays first: the failed Open has closed it.
        openFile("long.avi");
        // Started with the mouse so that the flags stand at "011"; the later "000" is then a
        // change that the failure made.
        click(Btn::btPlay);
        QCOMPARE(Flags(*mp), QStringLiteral("011"));
        // An empty name must stay empty: media->path would turn it into the folder's path with a
        // slash, which is another case.
        mp->FileName = name.isEmpty() ? QString() : media->path(name);
        try {
            mp->Open();
            QFAIL("Open did not fail");
        } catch (const EMCIDeviceError& e) {
            QCOMPARE(e.Message(), text);
        }
        QVERIFY(!mp->IsOpen());
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("none"));
        QCOMPARE(Flags(*mp), QStringLiteral("000"));
        QVERIFY(!mp->VideoWidget()->isVisible());
        // The engine object outlives the failure, so it can be asked whether the old medium has
        // really stopped.
        QCOMPARE(mp->Backend()->playbackState(), QMediaPlayer::StoppedState);
        // A click on the dead bar raises nothing.
        clicks.clear();
        for (Btn b : {Btn::btPlay, Btn::btPause, Btn::btStop})
            click(b);
        QVERIFY(clicks.isEmpty());
        // The next file opens cleanly, with no stale report from the failure.
        openFile("tone.wav");
        QVERIFY(mp->IsOpen());
        QVERIFY(boxes->boxes.empty());
    }

    // Pause works as a toggle and Play as a plain start: Pause resumes a paused medium, Play on a
    // playing one changes nothing, and Pause on a stopped one does not start it.
    void pauseThenPlayLeavesItPlaying()
    {
        openFile("long.wav");
        click(Btn::btPlay); // so that Stop is enabled at the end
        Spin(400);
        // Playing: Pause pauses, Play plays on from there.
        mp->Pause();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("paused"));
        // Gives the engine time to come to rest before the position is noted; the second reading
        // then has to stay within 60 ms of it.
        Spin(150);
        const qint64 held = mp->Position();
        Spin(300);
        QVERIFY(qAbs(mp->Position() - held) < 60);
        // About 400 ms were played, less the time the engine needs to start, so 250 is a cautious
        // lower limit. It also shows that Pause did not rewind.
        QVERIFY(held >= 250);
        mp->Play();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        // Playing goes on from the held position: with held at 380, for example, the position must
        // pass 530.
        QVERIFY(WaitUntil([&] { return mp->Position() > held + 150; }, 3000));
        // Paused: Pause resumes, Play keeps it playing.
        mp->Pause();
        mp->Pause();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        mp->Pause();
        mp->Pause();
        mp->Play();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        // Stopped: Pause does nothing; the position is kept.
        click(Btn::btStop);
        Spin(100);
        const qint64 stoppedAt = mp->Position();
        // Stop keeps the place reached after the resume, so it lies beyond the first pause.
        QVERIFY(stoppedAt > held);
        mp->Pause();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("stopped"));
        Spin(200);
        QVERIFY(qAbs(mp->Position() - stoppedAt) < 60);
    }

    // Playing to the end leaves the position there, and the next Play begins from the start again
    // without a new Open.
    void playAtTheEndStartsAgain()
    {
        openFile("tone.wav");
        int ends = 0;
        mp->OnNotify = [&] { ++ends; };
        mp->Play();
        QVERIFY(waitEnd());
        // OnNotify has been raised exactly once by the time the mode reads stopped.
        QCOMPARE(ends, 1);
        QVERIFY(mp->Position() >= 500);
        mp->Play();
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        // The position was at least 500 before this Play. A value between 0 and 400 can therefore
        // come only from a new run from the start.
        QVERIFY(WaitUntil([&] { return mp->Position() > 0 && mp->Position() < 400; }, 2000));
        QVERIFY(WaitUntil([&] { return ends == 2; }, 5000));
        QCOMPARE(Flags(*mp), QStringLiteral("100"));
    }

    // No Close is called in between: Open itself must drop the playing sound and begin the new
    // medium at 0, not at the 300 ms reached before.
    void openClosesThePlayingDevice()
    {
        openFile("long.wav");
        mp->Play();
        Spin(300);
        openFile("clip.avi");
        QCOMPARE(mp->Backend()->source(), QUrl::fromLocalFile(file("clip.avi")));
        QCOMPARE(mp->Position(), 0);
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("stopped"));
        QVERIFY(mp->HasVideo());
    }

    void hidingTheBarKeepsPlaying()
    {
        openFile("long.wav");
        mp->Play();
        mp->SetVisible(false);
        QVERIFY(!mp->Visible());
        const qint64 before = mp->Position();
        // The mode alone could stay "playing" while nothing moves, so the position has to advance
        // by 200 ms with the bar hidden.
        QVERIFY(WaitUntil([&] { return mp->Position() > before + 200; }, 3000));
        QCOMPARE(ModeName(mp->Mode()), QStringLiteral("playing"));
        mp->SetVisible(true);
        QVERIFY(mp->Visible());
    }

    void pathsAreMappedLikeLessonPaths()
    {
        // A content root with a trailing backslash, "\" separators, other letter case.
        QString root = media->dir();
        root.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // The literal holds two backslashes: one stands for the root's own trailing separator and
        // one for the joint. The capitals must lead to the lower-case clip.avi on disk.
        mp->FileName = root + QStringLiteral("\\\\CLIP.AVI");
        mp->Open();
        QVERIFY(mp->IsOpen());
        QCOMPARE(mp->Backend()->source(), QUrl::fromLocalFile(file("clip.avi")));
    }

    // The rectangle is given as left, top, width and height on the display. A size of 0 by 0 means
    // natural size, so (7, 9, 0, 0) puts the 160x120 picture at 7, 9, while DisplayRect gives back
    // the zeros as they were set.
    void displayRectPlacesThePicture()
    {
        openFile("long.avi");
        mp->Play();
        QVideoWidget* vw = mp->VideoWidget();
        mp->SetDisplayRect(1, 1, panel->width(), panel->height());
        QCOMPARE(vw->geometry(), QRect(1, 1, panel->width(), panel->height()));
        mp->SetDisplayRect(QRect(7, 9, 0, 0)); // natural size at the given place
        QCOMPARE(vw->geometry(), QRect(7, 9, 160, 120));
        QCOMPARE(mp->DisplayRect(), QRect(7, 9, 0, 0));
        FrameCounter frames(mp->Backend()->videoSink());
        // Frames must go on arriving after the picture has been moved and resized during play.
        QVERIFY(WaitUntil([&] { return frames.frames > 5; }, 3000));
    }

    void displayMovesAPlayingPicture()
    {
        TPanel other(host.get());
        other.setGeometry(200, 0, 200, 150);
        other.show();
        openFile("long.avi");
        mp->Play();
        QVERIFY(mp->VideoWidget()->parentWidget() == panel);
        mp->SetDisplay(&other);
        QCOMPARE(mp->VideoWidget()->parentWidget(), &other);
        QVERIFY(mp->VideoWidget()->isVisible());
        FrameCounter frames(mp->Backend()->videoSink());
        // The counter was made after the move, so these frames reached the picture on its new
        // display.
        QVERIFY(WaitUntil([&] { return frames.frames > 5; }, 3000));
        // Set without a video device, the display is only recorded.
        mp->SetDisplay(panel);
        openFile("long.wav");
        mp->SetDisplay(&other);
        QVERIFY(!mp->VideoWidget()->isVisible());
        openFile("clip.avi");
        // The display recorded during the sound file is used by the next medium that has a
        // picture.
        QCOMPARE(mp->VideoWidget()->parentWidget(), &other);
        // The picture goes back to the panel before the local panel leaves scope, since destroying
        // a widget takes its children along.
        mp->SetDisplay(panel);
    }

    void oneVideoWidgetForTheRun()
    {
        openFile("clip.avi");
        // A QPointer turns null when its widget is deleted, so a widget destroyed and made anew
        // would fail the compare below even at the same address.
        QPointer<QVideoWidget> first = mp->VideoWidget();
        openFile("tone.wav");
        openFile("clip.mp4");
        QCOMPARE(mp->VideoWidget(), first.data());
        FrameCounter frames(mp->Backend()->videoSink());
        mp->Play();
        QVERIFY(waitEnd());
        QVERIFY(frames.frames > 10);
    }

    // The engine is being prepared aside (as once the course window shows) when the first
    // Open comes: the Open waits for it with the events served, and the medium plays.
    void openWhileTheEngineIsPrepared()
    {
        PrepareMediaEngine();
        bool served = false;
        // A timer of 0 ms fires only when an event loop runs. Nothing runs one between here and
        // the check except Open, so served proves that events were handled inside it.
        QTimer::singleShot(0, [&] { served = true; });
        openFile("clip.avi");
        QVERIFY(served);
        QVERIFY(mp->HasVideo());
        FrameCounter frames(mp->Backend()->videoSink());
        mp->Play();
        QVERIFY(WaitUntil([&] { return frames.frames > 5; }, 3000));
        QVERIFY(boxes->boxes.empty());
    }

    // With no engine module next to the program the preparation finds nothing, and the first
    // Open says why as it always did. Run by a copy of this suite in a folder of its own.
    void openWithoutTheModule()
    {
        // The child process takes this branch and returns from it. Without the variable the copy
        // would take the branch below and start a copy of itself in turn.
        if (qEnvironmentVariableIsSet("UC_TEST_COPY_WITHOUT_MODULE")) {
            PrepareMediaEngine();
            try {
                openFile("clip.avi");
                QFAIL("Open did not fail");
            } catch (const EMCIDeviceError& e) {
                QVERIFY2(e.Message().startsWith(QStringLiteral("The media engine cannot be loaded:\n")),
                         qPrintable(e.Message()));
                QVERIFY2(e.Message().contains(QStringLiteral("libuc_mediaengine")), qPrintable(e.Message()));
            }
            QVERIFY(!mp->IsOpen());
            QCOMPARE(Flags(*mp), QStringLiteral("000"));
            return;
        }
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        const QString copy = dir.filePath(QStringLiteral("bin/test_mediaplayer"));
        // QFile::copy keeps the permissions, so the copy can be executed.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("UC_TEST_COPY_WITHOUT_MODULE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Puts both output channels of the child into one stream, so that a failure below prints
        // its whole test log.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the function limits the child to this one test; its initTestCase, init and
        // cleanup still run.
        child.start(copy, {QStringLiteral("openWithoutTheModule")});
        QVERIFY(child.waitForFinished(60000));
        // The child's main returns what qExec gives, the number of failed tests, so 0 means that
        // its checks passed.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
    }

    void playerDestroyedBeforeItsDisplay()
    {
        openFile("long.avi");
        mp->Play();
        QPointer<QVideoWidget> vw = mp->VideoWidget();
        QCOMPARE(vw->parentWidget(), panel);
        // A deleted widget leaves its parent's list of children, so resetting the host in cleanup
        // does not delete the player again.
        delete mp;
        mp = nullptr;
        QVERIFY(!vw); // no orphan picture left on the panel
        QVERIFY(panel->children().isEmpty() || !panel->findChild<QVideoWidget*>());
    }

    // The display goes first, as when a window is torn down. Deleting a QWidget deletes its
    // children, so the picture survives only if it has been taken out of the panel beforehand; the
    // player must also forget the display and still close normally.
    void displayDestroyedBeforeThePlayer()
    {
        auto* doomed = new TPanel(host.get());
        doomed->setGeometry(0, 0, 100, 100);
        mp->SetDisplay(doomed);
        openFile("long.avi");
        mp->Play();
        QPointer<QVideoWidget> vw = mp->VideoWidget();
        QCOMPARE(vw->parentWidget(), doomed);
        delete doomed;
        QVERIFY(vw);
        QCOMPARE(mp->Display(), nullptr);
        mp->Close();
        QVERIFY(!mp->IsOpen());
    }
};

// The test object is made after QApplication and so destroyed before it; any widgets it still owns
// must not outlive the application object. PrepareProcess comes first, ahead of QApplication.
int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication qapp(argc, argv);
    TestMediaPlayer tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_mediaplayer.moc"
