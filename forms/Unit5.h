#pragma once

#include "app/Form.h"
class TPanel;

class TForm5 : public TForm {
    Q_OBJECT
public:
    TForm5();
    ~TForm5() override;
    TPanel* Panel1;
};

extern TForm5* Form5;
