#pragma once

#include "app/Form.h"


class TForm4 : public TForm {
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;

};

extern TForm4* Form4;
