// The video window: its design, the pause / fit / play steps of activation and resizing,
// their error with nothing open, and closing the one player.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"
#include "tests/viewers/MediaFiles.h"
#include "tests/viewers/Wait.h"

#include "frame/Controls.h"
#include "forms/Unit1.h"
#include "forms/Unit5.h"
#include "viewers/MediaPlayer.h"

#include <QImage>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <memory>

namespace {

const QString NoDevice = QStringLiteral("No MCI device open.");

TMediaPlayer* player()
{
    return Form1->MediaPlayer1;
}

QRect fitted()
{
    return QRect(1, 1, Form5->Panel1->width(), Form5->Panel1->height());
}

// Opens a medium as a media lesson does, up to the point where the window is shown.
void startLesson(const QString& file)
{
    player()->SetVisible(false);
    player()->FileName = file;
    player()->SetVisible(true);
    player()->Open();
    player()->Play();
}

// The user goes to the course window and comes back.
void comeBack()
{
    Form1->Show();
    Form5->Show();
}

// True when the picture gets more than a few frames (the first video of a run under X
// takes a while to start drawing).
bool framesArrive(int timeoutMs = 3000)
{
    int frames = 0;
    auto c = QObject::connect(player()->Backend()->videoSink(), &QVideoSink::videoFrameChanged,
                              [&](const QVideoFrame& f) { frames += f.isValid() ? 1 : 0; });
    const bool ok = WaitUntil([&] { return frames > 5; }, timeoutMs);
    QObject::disconnect(c);
    return ok;
}

} // namespace

class TestUnit5 : public QObject {
    Q_OBJECT

    std::unique_ptr<MediaFiles> media;
    std::unique_ptr<CourseFixture> fixture;
    std::unique_ptr<TextbookHarness> h;

    QString file(const char* name) const { return media->path(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        media = std::make_unique<MediaFiles>();
        QVERIFY2(media->ok(), qPrintable(media->error()));
    }

    void init()
    {
        fixture = std::make_unique<CourseFixture>();
        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        h->boxes().clear();
    }

    void cleanup()
    {
        h.reset();
        fixture.reset();
    }

    void designedWindow()
    {
        QCOMPARE(Form5->Caption(), QStringLiteral("         Просмотр  видео"));
        QCOMPARE(Form5->pos(), QPoint(278, 224));
        QVERIFY(Form5->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!Form5->isVisible());
        QCOMPARE(Form5->Panel1->parentWidget(), Form5->Client());
        QCOMPARE(Form5->Panel1->BevelOuter(), TBevelCut::bvNone);
        QCOMPARE(Form5->Panel1->Caption(), QStringLiteral("Это звуковой файл"));
        QCOMPARE(player()->Display(), static_cast<QWidget*>(Form5->Panel1));
        startLesson(file("long.avi"));
        Form5->Show();
        QCOMPARE(Form5->Panel1->geometry(), Form5->Client()->rect()); // fills the window
        QVERIFY(h->errors().isEmpty());
    }

    void videoPlaysOnThePanel()
    {
        startLesson(file("long.avi"));
        Form5->Show();
        player()->SetDisplay(Form5->Panel1);
        QVideoWidget* vw = player()->VideoWidget();
        QCOMPARE(vw->parentWidget(), static_cast<QWidget*>(Form5->Panel1));
        QVERIFY(vw->isVisible());
        QCOMPARE(vw->geometry(), fitted());
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        QVERIFY(framesArrive());
        // The bar shows what the program's own calls leave: Play enabled only.
        QVERIFY(player()->ButtonEnabled(TMPBtnType::btPlay));
        QVERIFY(!player()->ButtonEnabled(TMPBtnType::btPause));
        QVERIFY(!player()->ButtonEnabled(TMPBtnType::btStop));
        QVERIFY(h->errors().isEmpty());
    }

    void activationResumesAPausedMedium()
    {
        startLesson(file("long.wav"));
        Form5->Show();
        player()->Pause(); // as the bar's pause button would
        QCOMPARE(player()->Mode(), TMPModes::mpPaused);
        comeBack();
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        // A playing medium is paused by the first step and played on by the last.
        comeBack();
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        // The user switching back by activating the window does the same.
        // Let the platform confirm the Show first; a bare X server without a window manager
        // may never confirm it, and the program's request then lapses.
        (void)WaitUntil([] { return QApplication::activeWindow() == Form5; }, 2500);
        player()->Pause();
        QApplication::setActiveWindow(nullptr); // a platform that ignored the Show still has Form1 active
        QApplication::setActiveWindow(Form1);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));
        QCOMPARE(player()->Mode(), TMPModes::mpPaused);
        QApplication::setActiveWindow(Form5);
        QTRY_COMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form5));
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        QVERIFY(h->errors().isEmpty());
    }

    void resizingFitsThePictureAndPlays()
    {
        startLesson(file("long.avi"));
        Form5->Show();
        player()->Pause();
        Form5->resize(500, 420);
        QVERIFY(WaitUntil([] { return Form5->Panel1->width() == Form5->Client()->width(); }));
        QCOMPARE(Form5->Panel1->size(), Form5->Client()->size());
        QCOMPARE(player()->VideoWidget()->geometry(), fitted());
        QCOMPARE(player()->DisplayRect(), fitted());
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        Form5->resize(300, 200);
        QCOMPARE(player()->VideoWidget()->geometry(), fitted());
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        QVERIFY(h->errors().isEmpty());
    }

    void stepsFailWithNothingOpen()
    {
        Form5->Show();
        QCOMPARE(h->errors(), QStringList{NoDevice});
        QCOMPARE(h->boxes().boxes.front().caption, QStringLiteral("Электронный учебник"));
        QVERIFY(Form5->isVisible()); // the window stays as it is
        Form5->resize(450, 400);
        QCOMPARE(h->errors(), (QStringList{NoDevice, NoDevice}));
        // A failed Open while the window is on screen: nothing open, the next activation fails.
        player()->FileName = file("missing.avi");
        try {
            player()->Open();
            QFAIL("the missing file opened");
        } catch (const EMCIDeviceError&) {
        }
        comeBack();
        QCOMPARE(h->errors().size(), 3);
        QCOMPARE(h->errors().last(), NoDevice);
        QVERIFY(!player()->IsOpen());
    }

    void audioLeavesTheCaptionShowing()
    {
        startLesson(file("long.wav"));
        Form5->Show();
        QVERIFY(!player()->VideoWidget()->isVisible());
        // Dark caption pixels in the middle of the panel.
        const QImage shot = Form5->Panel1->grab().toImage();
        const QRect middle(shot.width() / 4, shot.height() / 2 - 10, shot.width() / 2, 20);
        int dark = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
        QVERIFY(h->errors().isEmpty());
    }

    void aButtonOfTheBarShowsTheWindow()
    {
        Form1->Show();
        startLesson(file("long.wav"));
        TMediaPlayer* mp = player();
        QTest::mouseClick(mp, Qt::LeftButton, {}, mp->ButtonRect(TMPBtnType::btPlay).center());
        QVERIFY(Form5->isVisible());
        QCOMPARE(mp->Mode(), TMPModes::mpPlaying);
        QVERIFY(mp->ButtonEnabled(TMPBtnType::btPause));
        QVERIFY(h->errors().isEmpty());
    }

    void closingClosesThePlayer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("video") << "long.avi";
        QTest::newRow("audio") << "long.wav";
    }
    void closingClosesThePlayer()
    {
        QFETCH(QString, name);
        startLesson(media->path(name));
        Form5->Show();
        Form5->close();
        QVERIFY(!Form5->isVisible());
        QVERIFY(!player()->IsOpen());
        QCOMPARE(player()->Backend()->playbackState(), QMediaPlayer::StoppedState);
        for (TMPBtnType b : {TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop})
            QVERIFY(!player()->ButtonEnabled(b));
        QVERIFY(player()->Visible()); // the bar stays on the course window
        QVERIFY(h->errors().isEmpty());
        // The same window, shown again by the next media lesson.
        startLesson(file("long.avi"));
        Form5->Show();
        QCOMPARE(player()->Mode(), TMPModes::mpPlaying);
        QVERIFY(framesArrive()); // the one video widget draws again
        QVERIFY(h->errors().isEmpty());
    }
};

UC_GUI_TEST_MAIN(TestUnit5)

#include "test_unit5.moc"
