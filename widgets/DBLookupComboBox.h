#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSource;

// A lookup list: shows the ListField of every row of its list data set, in order. A pick
// (mouse, arrow keys on the closed list, type-ahead) makes the first row whose KeyField
// equals the picked entry's key current, then raises OnClick. Across a rebuild of the
// list's data set it keeps the text last picked: when the new rows hold that key, the
// first such row becomes current and is shown; otherwise nothing is shown.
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
    // Picks entry `index` as the user would (tests and keyboard use the same path).
    void Pick(int index);

private:
    void rebuild();
    QPointer<TDataSource> source_;
    QVariant keyValue_;
    bool rebuilding_ = false;
};
