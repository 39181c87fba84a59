#pragma once

#include "frame/Form.h"

class TPanel;

// The video window: the surface the course window's player draws video on. It has no
// player of its own and drives Form1->MediaPlayer1.
class TForm5 : public TForm {
    Q_OBJECT
public:
    TForm5();
    ~TForm5() override;

    TPanel* Panel1;

    void FormActivate(QObject* Sender);
    void FormResize(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
};

extern TForm5* Form5;
