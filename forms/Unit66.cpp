#include "forms/Unit66.h"

#include "app/Align.h"
#include "app/Controls.h"


TForm66* Form66 = nullptr;

TForm66::TForm66()
{
    Form66 = this;
    SetCaption(QStringLiteral("Окно   ответов  и  вопросов"));
    SetDesignedSize(720, 429);
    SetDesignedPlace(212, 177);

}

TForm66::~TForm66()
{
    if (Form66 == this)
        Form66 = nullptr;
}
