#pragma once

#include <QString>
#include <QTextEdit>

#include "widgets/FieldDataLink.h"

// Shows one memo field of its data source's current row as text and, unless read-only,
// edits it: a change by the user puts the table into edit state (Edit, which on an
// empty table starts an insert) and writes the field. The stored form is RTF (see
// data/RtfText.h): what is shown is the memo's text, what is written is the RTF of the
// edited text (null when it is empty). Memos holding plain text are shown as they are.
class TDBRichEdit : public QTextEdit, public TFieldDataProperties {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent);
    // The text shown.
    QString Text() const { return toPlainText(); }

private:
    void refresh();
    void userEdited();
    int currentRow() const; // -1 when inactive

    bool loading_ = false;
    int shownRow_ = -1;
};
