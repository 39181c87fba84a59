#pragma once

#include <QLineEdit>

#include "widgets/FieldDataLink.h"

// Shows one field of its data source's current row and, unless read-only, edits it: a
// change by the user puts the table into edit state (Edit, which on an empty table
// starts an insert) and writes the text as the field's value (an empty text as null).
// Only a live table can be edited; over a query the edit stays read-only.
class TDBEdit : public QLineEdit, public TFieldDataProperties {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent);

private:
    void refresh();
    void userEdited(const QString& text);
};
