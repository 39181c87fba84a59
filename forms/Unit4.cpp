#include "forms/Unit4.h"

#include "app/Align.h"
#include "app/Controls.h"


TForm4* Form4 = nullptr;

TForm4::TForm4()
{
    Form4 = this;
    SetCaption(QStringLiteral("          Студент  -    "));
    SetDesignedSize(708, 390);
    SetDesignedPlace(262, 172);
    SetDesktopCenter(true);
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}
