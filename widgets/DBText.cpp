#include "widgets/DBText.h"

#include "data/DataSet.h"
#include "data/Variant.h"

TDBText::TDBText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TDBText::SetDataSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TDBText::refresh);
        connect(source_, &TDataSource::recordChanged, this, &TDBText::refresh);
    }
    refresh();
}

void TDBText::SetDataField(const QString& field)
{
    field_ = field;
    refresh();
}

void TDBText::refresh()
{
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (!ds || !ds->Active() || field_.isEmpty()) {
        setText(QString());
        return;
    }
    setText(VarToStr(ds->FieldValues(field_)));
}
