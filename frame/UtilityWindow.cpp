/*
 * Writes the utility window type straight to the X server, once at construction if the native
 * window exists and again whenever the widget's window id changes, because the property belongs to
 * the X window and is lost with it.
 */
#include "frame/UtilityWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // The 0 (only_if_exists) makes the server create a missing atom; waiting for the reply costs a
    // round trip.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, qstrlen(name), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atom;
}

} // namespace

TUtilityWindow::TUtilityWindow(QWidget* window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
    // A window created before the filter was installed has already sent its WinIdChange.
    if (window_->testAttribute(Qt::WA_WState_Created))
        apply();
}

bool TUtilityWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::WinIdChange)
        apply();
    return QObject::eventFilter(watched, e);
}

void TUtilityWindow::apply()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // internalWinId() is 0 without a native window, where winId() would create one.
    if (!x11 || !x11->connection() || !window_->internalWinId())
        return;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t utility = Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    if (type == XCB_ATOM_NONE || utility == XCB_ATOM_NONE)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window_->internalWinId()), type,
                        XCB_ATOM_ATOM, 32, 1, &utility);
    xcb_flush(c);
}
