/*
 * Lends this window's panel to Form1's media player as its drawing surface. Activation and
 * resizing both pause the player, hand it the new rectangle and play on; closing the window closes
 * the medium. Form1 and its player must exist whenever these handlers run.
 */
#include "forms/Unit5.h"

#include "frame/Align.h"
#include "frame/Controls.h"
#include "forms/Unit1.h"
#include "viewers/MediaPlayer.h"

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

    OnActivate = [this] { FormActivate(this); };
    OnResize = [this] { FormResize(this); };
    OnClose = [this](TCloseAction& a) { FormClose(this, a); };
}

TForm5::~TForm5()
{
    if (Form5 == this)
        Form5 = nullptr;
}

void TForm5::FormActivate(QObject*)
{
    // Pause is a toggle: a paused medium plays on, so the window always leaves it playing.
    Form1->MediaPlayer1->Pause();
    Form1->MediaPlayer1->SetDisplayRect(1, 1, Panel1->width(), Panel1->height());
    Form1->MediaPlayer1->Play();
}

void TForm5::FormResize(QObject*)
{
    // Same order as at activation; Panel1 fills the client area, so its size is the new picture
    // size.
    Form1->MediaPlayer1->Pause();
    Form1->MediaPlayer1->SetDisplayRect(1, 1, Panel1->width(), Panel1->height());
    Form1->MediaPlayer1->Play();
}

void TForm5::FormClose(QObject*, TCloseAction&)
{
    Form1->MediaPlayer1->Close();
}
