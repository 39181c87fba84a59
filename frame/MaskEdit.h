#pragma once

#include <QLineEdit>

// A text field that can show one password character ("*") for every character typed;
// it takes text of any length.
class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent);
    void SetPasswordChar(QChar c);
};
