/*
 * Holds the program's windows, shows its message boxes and carries out its end. The constructor
 * publishes the object as Application and connects the guard hooks, so errors caught there reach
 * HandleException(). Run() shows the main form, runs the message loop and then destroys the forms.
 * Terminate() and EndMessageLoop() both set ending_ and ended_ and call the end handler, but only
 * Terminate() hides the windows, runs the shutdown hooks at once and throws. The flags keep a
 * second request from repeating that work.
 */
#include "frame/Application.h"

#include "core/EventWait.h"
#include "core/Guard.h"

#include "frame/Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

TApplication* Application = nullptr;

TApplication::TApplication() : boxes_(std::make_unique<QtMessageBoxes>())
{
    Application = this;
    GuardHooks::report = [](const std::exception& e) {
        if (Application)
            Application->HandleException(e);
    };
    GuardHooks::ending = [] { return Application && Application->Ending(); };
    endHandler_ = [](int code) { QCoreApplication::exit(code); };
    // Pixmaps need a GUI application, so the icon is set only if one exists when this object is
    // made.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(Icon());
}

QIcon TApplication::Icon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 72, 128})
        icon.addPixmap(QPixmap::fromImage(IconImage(size)));
    return icon;
}

QImage TApplication::IconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn on a 32-unit grid. At size 64 the factor is 2, so the cover's left edge
    // at 1 lands on pixel 2.
    p.scale(size / 32.0, size / 32.0);
    // Cover, two pages, the spine and a few lines of text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 140));
    p.drawRoundedRect(QRectF(1, 5, 30, 23), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 6, 12.5, 19));
    p.drawRect(QRectF(16.5, 6, 12.5, 19));
    p.setPen(QPen(QColor(30, 60, 140), 1));
    for (int y = 10; y <= 21; y += 4) {
        p.drawLine(QLineF(5, y, 13.5, y));
        p.drawLine(QLineF(18.5, y, 27, y));
    }
    p.end();
    return image;
}

TApplication::~TApplication()
{
    // The forms go while Application is still set, because their code may still reach it.
    DestroyForms();
    if (Application == this) {
        Application = nullptr;
        GuardHooks::report = nullptr;
        GuardHooks::ending = nullptr;
    }
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    forms_.push_back(std::move(form));
}

TForm* TApplication::MainForm() const
{
    return forms_.empty() ? nullptr : forms_.front().get();
}

std::vector<TForm*> TApplication::Forms() const
{
    std::vector<TForm*> out;
    for (const auto& f : forms_)
        out.push_back(f.get());
    return out;
}

void TApplication::SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes)
{
    boxes_ = std::move(boxes);
}

void TApplication::ShowMessage(const QString& text)
{
    boxes_->Message(Title, text);
}

bool TApplication::Confirm(const QString& text)
{
    return boxes_->Confirm(text);
}

QString TApplication::ErrorText(const QString& message)
{
    QString text = message;
    // Compared by character code: a final "t" (116) gets a period, while "!" (33) and "." (46)
    // itself do not.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

void TApplication::HandleException(const std::exception& e)
{
    const auto* ours = dynamic_cast<const Exception*>(&e);
    // The program's own exceptions carry a QString; the text of others is read as UTF-8.
    const QString message = ours ? ours->Message() : QString::fromUtf8(e.what());
    boxes_->Error(Title, ErrorText(message));
}

void TApplication::ShowWaiting()
{
    static bool shown = false;
    // Override cursors stack in Qt, so the flag allows one set for each restore, however often
    // this is called before events are next handled.
    if (shown)
        return;
    shown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, [] {
        QGuiApplication::restoreOverrideCursor();
        shown = false;
    });
}

void TApplication::ServePaintRequests()
{
    if (QThread::currentThread() != qApp->thread())
        return;
    // Only what was asked to be painted: every other event stays queued in its order.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void TApplication::RunAside(const std::function<void()>& work)
{
    // Without an application object, or off its thread, there are no windows to keep alive here,
    // so the work runs directly.
    if (!QCoreApplication::instance() || QThread::currentThread() != qApp->thread()) {
        work();
        return;
    }
    std::exception_ptr error;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread helper([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.store(true);
        // Posted to the loop; dropped with it if the loop was never entered.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    {
        const EventWait held; // activation and resizing of windows wait for the end
        // If done is still false here, the quit is yet to be posted and stays queued until the
        // loop takes it, so the wake-up is not lost.
        if (!done.load())
            loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    }
    // The helper uses this function's locals by reference, so it must finish before they go. The
    // join also makes its write to error visible here.
    helper.join();
    if (error)
        std::rethrow_exception(error);
}

void TApplication::ShowFatal(const QString& text)
{
    boxes_->Fatal(Title, ErrorText(text));
}

void TApplication::Terminate()
{
    // A second call, for instance from a shutdown hook, skips the steps and only throws.
    if (!ending_) {
        ending_ = true;
        // Hiding runs no close handler; the windows are destroyed once the loop is left.
        for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
            (*it)->hide();
        runShutdownHooks();
        ended_ = true;
        exitCode_ = 0;
        if (endHandler_)
            endHandler_(0);
    }
    throw EImmediateEnd();
}

void TApplication::EndMessageLoop()
{
    if (ending_)
        return;
    ending_ = true;
    ended_ = true;
    exitCode_ = 0;
    if (endHandler_)
        endHandler_(0);
}

int TApplication::Run()
{
    if (TForm* main = MainForm())
        main->Show();
    int code = 0;
    // exit() has no effect before exec() has started, so if the end came while the main form was
    // being shown, the loop must not be entered.
    if (!ended_)
        code = QApplication::exec();
    DestroyForms();
    return ended_ ? exitCode_ : code;
}

void TApplication::DestroyForms()
{
    // With this set, TForm::Show() and the close handling do nothing while the windows go.
    ending_ = true;
    while (!forms_.empty()) {
        // reset() empties the slot before the form's destructor runs, so Forms() called from there
        // includes a null entry.
        forms_.back().reset();
        forms_.pop_back();
    }
    runShutdownHooks();
}

void TApplication::runShutdownHooks()
{
    if (hooksRun_)
        return;
    // Set before the hooks run, so a hook that leads back here does not start them again. After
    // Terminate() they have already run when the forms are destroyed.
    hooksRun_ = true;
    for (auto& hook : shutdownHooks_)
        hook();
}
