/*
 * Both directions run through the link: its changed signal redraws the text, while textEdited,
 * which Qt emits for typing but not for setText, writes back.
 */
#include "widgets/DBEdit.h"

#include "data/Variant.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(&link_, &TFieldDataLink::changed, this, &TDBEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::userEdited);
    refresh();
}

void TDBEdit::refresh()
{
    setReadOnly(!link_.canModify());
    const QString shown = VarToStr(link_.value());
    // Setting an equal text would still move the cursor to the end.
    if (shown != text())
        setText(shown);
}

void TDBEdit::userEdited(const QString& text)
{
    if (link_.write(text.isEmpty() ? QVariant() : QVariant(text)))
        refresh(); // after a refusal the field's own value shows again
}
