#include "widgets/DBEdit.h"

#include "app/Guard.h"
#include "data/DataSet.h"
#include "data/Variant.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::userEdited);
    refresh();
}

TDataSet* TDBEdit::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void TDBEdit::SetDataSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TDBEdit::refresh);
        connect(source_, &TDataSource::recordChanged, this, &TDBEdit::refresh);
        connect(source_, &TDataSource::stateChanged, this, &TDBEdit::refresh);
    }
    refresh();
}

void TDBEdit::SetDataField(const QString& field)
{
    field_ = field;
    refresh();
}

void TDBEdit::SetReadOnly(bool on)
{
    readOnly_ = on;
    refresh();
}

void TDBEdit::refresh()
{
    if (writing_)
        return;
    TDataSet* ds = dataSet();
    const bool active = ds && ds->Active() && !field_.isEmpty();
    setReadOnly(readOnly_ || !active || !qobject_cast<TTable*>(ds));
    QString shown;
    if (active)
        Guard([&] { shown = VarToStr(ds->FieldValues(field_)); });
    if (shown != text())
        setText(shown);
}

void TDBEdit::userEdited(const QString& text)
{
    auto* table = qobject_cast<TTable*>(dataSet());
    if (!table || readOnly_)
        return;
    writing_ = true;
    Guard([&] {
        table->Edit();
        table->SetFieldValue(field_, text.isEmpty() ? QVariant() : QVariant(text));
    });
    writing_ = false;
    refresh(); // after a refusal the field's own value shows again
}
