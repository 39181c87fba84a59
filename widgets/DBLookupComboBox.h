#pragma once

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// A lookup list: shows the ListField of every row of its list data set, in order. A pick
// (mouse, arrow keys on the closed list, type-ahead) makes the first row whose KeyField
// equals the picked entry's key current, then raises OnClick; picking the entry already
// shown counts too. Across a rebuild of the list's data set it keeps the key last picked:
// when the new rows hold that key, the first such row becomes current and is shown;
// otherwise the first row stays current and nothing is shown. The mouse wheel picks nothing.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent);

    void SetListSource(TDataSource* source);
    TDataSource* ListSource() const { return source_; }
    QString KeyField;
    QString ListField;

    std::function<void(QObject* Sender)> OnClick;

    // The key last picked (null before the first pick).
    QVariant KeyValue() const { return keyValue_; }
    // The text the list shows (empty when nothing is shown).
    QString Text() const { return currentText(); }
    // Picks entry `index` as the user would (mouse and keyboard use the same path).
    void Pick(int index);

    // The open list grows with long entries, but only up to its window's right edge: it
    // starts at the list's left edge and is never wider than the window.
    void showPopup() override;

protected:
    // The wheel over the closed list is no pick (it would step the entries).
    void wheelEvent(QWheelEvent* e) override;

private:
    TDataSet* dataSet() const;
    void rebuild();
    bool locateKey(TDataSet* ds, const QVariant& key);

    QPointer<TDataSource> source_;
    QVariant keyValue_;
    bool rebuilding_ = false;
};
