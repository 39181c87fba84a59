#pragma once

#include "frame/Form.h"

class TWebBrowser;

// The reference window: a page view of its own for reference-material lessons.
class TForm3 : public TForm {
    Q_OBJECT
public:
    TForm3();
    ~TForm3() override;

    TWebBrowser* WebBrowser1;

    void FormActivate(QObject* Sender);
};

extern TForm3* Form3;
