#pragma once

#include <QObject>

class QWidget;

// Asks the window manager to treat a top-level widget as a utility (tool) window: the
// window type _NET_WM_WINDOW_TYPE_UTILITY, set on the X window as soon as it exists and
// before it is mapped. Unlike Qt::Tool it leaves the window without an owner
// (WM_TRANSIENT_FOR), so it keeps its own taskbar entry and its place in Alt+Tab, and
// quit-on-close as it is. Does nothing off X11.
class TUtilityWindow : public QObject {
    Q_OBJECT
public:
    explicit TUtilityWindow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void apply();
    QWidget* window_;
};
