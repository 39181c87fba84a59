#pragma once

#include "app/Form.h"
class TWebBrowser;

class Ttes : public TForm {
    Q_OBJECT
public:
    Ttes();
    ~Ttes() override;
    TWebBrowser* WebBrowser1;
};

extern Ttes* tes;
