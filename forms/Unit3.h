#pragma once

#include "app/Form.h"
class TWebBrowser;

class TForm3 : public TForm {
    Q_OBJECT
public:
    TForm3();
    ~TForm3() override;
    TWebBrowser* WebBrowser1;
};

extern TForm3* Form3;
