#include "forms/Unit5.h"

#include "app/Align.h"
#include "app/Controls.h"


TForm5* Form5 = nullptr;

TForm5::TForm5()
{
    Form5 = this;
    SetCaption(QStringLiteral("         Просмотр  видео"));
    SetDesignedSize(398, 376);
    SetDesignedPlace(278, 224);
    SetStayOnTop(true);
    Panel1 = new TPanel(Client());
    Panel1->setGeometry(0, 0, 390, 342);
    Panel1->SetBevelOuter(TBevelCut::bvNone);
    Panel1->SetCaption(QStringLiteral("Это звуковой файл"));
    SetAlign(Panel1, TAlign::alClient);
}

TForm5::~TForm5()
{
    if (Form5 == this)
        Form5 = nullptr;
}
