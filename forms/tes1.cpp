#include "forms/tes1.h"

#include "app/Align.h"
#include "app/Controls.h"
#include "viewers/WebBrowser.h"

Ttes* tes = nullptr;

Ttes::Ttes()
{
    tes = this;
    SetCaption(QStringLiteral("                  Модуль тестирование "));
    SetDesignedSize(769, 471);
    SetDesignedPlace(192, 119);
    WebBrowser1 = new TWebBrowser(Client());
    WebBrowser1->setGeometry(432, 264, 497, 0);
}

Ttes::~Ttes()
{
    if (tes == this)
        tes = nullptr;
}
