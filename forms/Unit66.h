#pragma once

#include "app/Form.h"


class TForm66 : public TForm {
    Q_OBJECT
public:
    TForm66();
    ~TForm66() override;

};

extern TForm66* Form66;
