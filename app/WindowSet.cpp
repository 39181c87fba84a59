#include "app/WindowSet.h"

#include "frame/Application.h"
#include "frame/Controls.h"
#include "data/ServerCall.h"
#include "data/Session.h"
#include "forms/AccessibleNames.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "viewers/MediaPlayer.h"

bool CreateWindowSet()
{
    // A statement that waits for another workstation's lock shows that it waits.
    db::SetWaitSign([] { Application->ShowWaiting(); });
    // Meanwhile the windows repaint; input, timers and queued calls wait for the end.
    db::SetWaitPump([] { Application->ServePaintRequests(); });
    try {
        Application->CreateForm<TForm2>();
        Application->CreateForm<TForm66>();
        Application->CreateForm<TForm1>();
        Application->CreateForm<TForm3>();
        Application->CreateForm<Ttes>();
        Application->CreateForm<TForm4>();
        Application->CreateForm<TForm5>();
        // The course window's player draws on the video window's panel from now on.
        Form1->MediaPlayer1->SetDisplay(Form5->Panel1);
        NameControls();
    } catch (const std::exception& e) {
        const auto* ours = dynamic_cast<const Exception*>(&e);
        Application->ShowFatal(ours ? ours->Message() : QString::fromUtf8(e.what()));
        Application->DestroyForms();
        return false;
    }
    return true;
}

int RunTextbook()
{
    Application->AddShutdownHook([] { db::CloseAll(); });
    if (!CreateWindowSet())
        return 1;
    return Application->Run();
}
