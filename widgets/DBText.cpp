/*
 * Puts the linked field's text in the label on each change, as plain text, so markup characters
 * show literally.
 */
#include "widgets/DBText.h"

#include "data/Variant.h"

TDBText::TDBText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    connect(&link_, &TFieldDataLink::changed, this, &TDBText::refresh);
}

void TDBText::refresh()
{
    setText(VarToStr(link_.value()));
}
