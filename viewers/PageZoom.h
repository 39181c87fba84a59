#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class TWebBrowser;

// Larger text for one page view: Ctrl+Plus (also Ctrl+= and the keypad's +), Ctrl+Minus
// and Ctrl+0 anywhere in the view's window zoom its pages in, out and back. The factor
// stays with the view for the program's run, across every page it shows; it is not saved.
class TPageZoom : public QObject {
    Q_OBJECT
public:
    explicit TPageZoom(TWebBrowser* browser);

    qreal Factor() const { return factor_; }
    // The factor the zoom-in, zoom-out or back key gives from `factor`: +1, -1 or 0.
    static qreal Step(qreal factor, int direction);
    // +1, -1, 0 for the three keys, anything else for another key.
    static int Direction(const QKeyEvent& e);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private slots:
    void reapply();

private:
    void apply();
    QObject* engineView() const;
    QPointer<TWebBrowser> browser_;
    QPointer<QObject> connected_; // the engine's view whose loads re-apply the factor
    qreal factor_ = 1.0;
};
