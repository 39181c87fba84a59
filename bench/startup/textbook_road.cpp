// The textbook's road after the sign-in, timed inside the real window set: "Учебник" to
// the course window with its title picture loaded, then the first lesson of each kind:
// a page to its page loaded in the course window, reference material to its page in the
// reference window, a video to its window shown and playing, a test to its first
// question page. Each figure is from the user's action to the page's loadFinished (for
// the video: to the handler's return, which waits until the medium plays). Run by
// bench/run (one fresh process per round) under Xvfb on the demo course; prints
//   course_ms=... page_ms=... reference_ms=... video_ms=... test_ms=...
// Each step of the road is announced on standard output as "step NAME" when it begins,
// so that bench/probe/xprobe -s, which pings the windows from outside, can give the
// longest GUI-thread block of every step.
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "forms/tes1.h"
#include "frame/Controls.h"
#include "tests/support/TextbookHarness.h"
#include "viewers/MediaPlayer.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

namespace {

// The student's pause: the program's own event loop runs meanwhile, as under exec(), so
// that the road adds no wait of its own to a step (QTest::qWait sleeps between its rounds
// of events, which would hold every reply to the probe by up to 10 ms).
void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Step(const char* name)
{
    std::printf("step %s\n", name);
    std::fflush(stdout);
}

// The page view's engine widget, found as the page view's child: the road does not link the
// engine itself, which would load it (and make the shared GL context) with the application
// object, earlier than the program does.
QWidget* EngineView(TWebBrowser* browser)
{
    return browser ? browser->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Catches the engine view's loadFinished by name.
class LoadWatch : public QObject {
    Q_OBJECT
public:
    QString suffix;
    bool done = false;
public slots:
    void finished(bool ok)
    {
        auto* v = qobject_cast<QWidget*>(sender());
        if (ok && v && v->property("url").toUrl().toString().endsWith(suffix, Qt::CaseInsensitive))
            done = true;
    }
};

// Runs `action`, then waits until `browser` has finished loading a page whose URL ends in
// `suffix`; returns the milliseconds, or -1 after 20 s. The view may be made by the action.
double TimeLoad(const std::function<void()>& action, TWebBrowser* const& browser, const QString& suffix)
{
    LoadWatch w;
    w.suffix = suffix;
    double ms = -1;
    QElapsedTimer t;
    QWidget* watched = nullptr;
    auto watch = [&] {
        QWidget* v = EngineView(browser);
        if (!v || v == watched)
            return;
        if (watched)
            QObject::disconnect(watched, nullptr, &w, nullptr);
        watched = v;
        QObject::connect(v, SIGNAL(loadFinished(bool)), &w, SLOT(finished(bool)));
    };
    watch();
    t.start();
    action();
    // Waited for in an event loop: a view made by the action is watched as soon as it exists.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        watch();
        if (w.done || t.elapsed() >= 20000)
            loop.quit();
    });
    poll.start(1);
    watch();
    if (!w.done)
        loop.exec();
    if (w.done)
        ms = t.nsecsElapsed() / 1e6;
    return ms;
}

void Pick(TDBLookupComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i < 0)
        qFatal("no entry \"%s\"", qPrintable(text));
    box->Pick(i);
}

} // namespace

int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TextbookHarness h;
    if (!h.created())
        qFatal("the windows could not be made");
    Step("signin");
    Idle(2000); // as long as a student takes to type the password
    Step("press");
    h.signIn(QStringLiteral("ivanov"));
    if (!Form2->Panel2->isVisible())
        qFatal("sign-in failed");
    Step("signedin");
    Idle(1000); // the student reads their name
    Step("course");
    const double course = TimeLoad([&] { h.openTextbook(); }, Form1->WebBrowser1, QStringLiteral("/1.jpg"));
    Idle(500);
    Pick(Form1->DBLookupComboBox1, QStringLiteral("Информатика"));
    Pick(Form1->DBLookupComboBox4, QStringLiteral("Устройство компьютера"));
    Idle(1500); // the student picks the discipline and the topic
    Step("page");
    const double page = TimeLoad([&] { Pick(Form1->DBLookupComboBox3, QStringLiteral("Лекция")); },
                                 Form1->WebBrowser1, QStringLiteral(".htm"));
    Idle(500);
    Step("reference");
    const double reference = TimeLoad([&] { Pick(Form1->DBLookupComboBox3, QStringLiteral("Справочный материал")); },
                                      Form3->WebBrowser1, QStringLiteral(".htm"));
    Idle(500);
    Form1->Show();
    Idle(300);
    Step("video");
    QElapsedTimer v;
    v.start();
    Pick(Form1->DBLookupComboBox3, QStringLiteral("Видеоурок"));
    const double video = Form5->isVisible() && Form1->MediaPlayer1->Mode() == TMPModes::mpPlaying ? v.nsecsElapsed() / 1e6 : -1;
    Idle(500);
    Step("videoclose"); // not a lesson of its own: the student closes the video
    Form1->MediaPlayer1->Close();
    Form1->Show();
    Idle(300);
    Step("test");
    const double test = TimeLoad([&] { Pick(Form1->DBLookupComboBox3, QStringLiteral("Тест")); }, tes->WebBrowser1,
                                 QStringLiteral(".htm"));
    Idle(500);
    Step("end");
    std::printf("course_ms=%.1f page_ms=%.1f reference_ms=%.1f video_ms=%.1f test_ms=%.1f\n", course, page, reference,
                video, test);
    std::fflush(stdout);
    if (!h.errors().isEmpty())
        std::fprintf(stderr, "boxes: %s\n", qPrintable(h.errors().join(QStringLiteral(" | "))));
    return course < 0 || page < 0 || reference < 0 || video < 0 || test < 0 ? 1 : 0;
}

#include "textbook_road.moc"
