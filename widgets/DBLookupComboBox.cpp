#include "widgets/DBLookupComboBox.h"

#include "core/Guard.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Variant.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QWheelEvent>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(20);
    // QComboBox reports every user pick here: a click in the popup (also on the entry
    // already current), each arrow-key step on the closed list, each type-ahead match.
    connect(this, &QComboBox::activated, this, [this](int index) { Pick(index); });
}

TDataSet* TDBLookupComboBox::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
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

bool TDBLookupComboBox::locateKey(TDataSet* ds, const QVariant& key)
{
    if (!VarIsNull(key))
        return ds->Locate(KeyField, key);
    // A null key is matched by the first row whose key field is empty.
    for (int r = 0; r < ds->RecordCount(); ++r) {
        if (VarIsNull(ds->Value(r, KeyField))) {
            ds->MoveTo(r);
            return true;
        }
    }
    return false;
}

void TDBLookupComboBox::rebuild()
{
    rebuilding_ = true;
    clear();
    TDataSet* ds = dataSet();
    if (ds && ds->Active()) {
        QStringList texts;
        texts.reserve(ds->RecordCount());
        for (int r = 0; r < ds->RecordCount(); ++r)
            texts << VarToStr(ds->Value(r, ListField));
        addItems(texts);
        int shown = -1;
        // Only a list that has been picked in keeps a text; a fresh one shows nothing.
        if (keyValue_.isValid() && locateKey(ds, keyValue_))
            shown = ds->RecNo() - 1;
        setCurrentIndex(shown);
    }
    rebuilding_ = false;
}

void TDBLookupComboBox::Pick(int index)
{
    if (rebuilding_)
        return;
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || index < 0 || index >= ds->RecordCount())
        return;
    Guard([&] {
        QVariant key = ds->Value(index, KeyField);
        // Remember that a pick was made even when its key is empty.
        keyValue_ = key.isValid() ? key : QVariant(QMetaType(QMetaType::QString));
        locateKey(ds, key);
        // The entry picked stays shown, so arrow keys step on from it even when an
        // earlier equal entry is the row made current.
        if (currentIndex() != index)
            setCurrentIndex(index);
        if (OnClick)
            OnClick(this);
    });
}

void TDBLookupComboBox::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (!popup || popup == window() || popup->width() <= width())
        return;
    // Left alone, a long entry makes the list as wide as the screen, over the lists beside.
    const QRect area = window()->geometry();
    const int left = std::max(mapToGlobal(QPoint(0, 0)).x(), area.left());
    const int room = std::max(width(), area.right() + 1 - left);
    QRect r = popup->geometry();
    r.moveLeft(left);
    r.setWidth(std::min({r.width(), room, area.width()}));
    popup->setGeometry(r);
}

void TDBLookupComboBox::wheelEvent(QWheelEvent* e)
{
    // Scrolling past a closed list must not pick in it; the open list scrolls as usual.
    if (!view()->isVisible()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}
