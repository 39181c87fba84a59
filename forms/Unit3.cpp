/*
 * Shows a web view that fills the whole client area, and moves the window's outer corner to 20, 20
 * at each activation.
 */
#include "forms/Unit3.h"

#include "frame/Align.h"
#include "viewers/PageZoom.h"
#include "viewers/WebBrowser.h"

TForm3* Form3 = nullptr;

TForm3::TForm3()
{
    Form3 = this;
    SetCaption(QStringLiteral("   Справочный  материал"));
    SetDesignedSize(544, 375);
    SetDesignedPlace(297, 160);

    WebBrowser1 = new TWebBrowser(Client());
    new TPageZoom(WebBrowser1);
    WebBrowser1->setGeometry(0, 0, 536, 341);
    SetAlign(WebBrowser1, TAlign::alClient);

    OnActivate = [this] { FormActivate(this); };
}

TForm3::~TForm3()
{
    // A newer form may have taken over the global; it is then left alone.
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::FormActivate(QObject*)
{
    // Left, then top, of the outer edges; the size stays.
    SetLeft(20);
    SetTop(20);
}
