#include "widgets/DBLookupComboBox.h"

#include "app/Guard.h"
#include "data/DataSet.h"
#include "data/Variant.h"

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, [this](int index) { Pick(index); });
}

void TDBLookupComboBox::SetListSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_)
        connect(source_, &TDataSource::dataChanged, this, &TDBLookupComboBox::rebuild);
    rebuild();
}

void TDBLookupComboBox::rebuild()
{
    rebuilding_ = true;
    clear();
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (ds && ds->Active()) {
        for (int r = 0; r < ds->RecordCount(); ++r)
            addItem(VarToStr(ds->Value(r, ListField)));
        int shown = -1;
        if (!VarIsNull(keyValue_) && ds->Locate(KeyField, keyValue_))
            shown = ds->RecNo() - 1;
        setCurrentIndex(shown);
    }
    rebuilding_ = false;
}

void TDBLookupComboBox::Pick(int index)
{
    if (rebuilding_)
        return;
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (!ds || !ds->Active() || index < 0 || index >= ds->RecordCount())
        return;
    keyValue_ = ds->Value(index, KeyField);
    Guard([&] {
        ds->Locate(KeyField, keyValue_);
        setCurrentIndex(index);
        if (OnClick)
            OnClick(this);
    });
}
