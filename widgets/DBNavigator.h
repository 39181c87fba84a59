#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class TDataSource;
class TDataSet;

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

// Buttons that move the current row of the data source's data set: first, prior, next,
// last. The visible buttons share the width equally; a button is disabled where it
// cannot move (First and Prior on the first row, Next and Last on the last) and all are
// while the data set is closed. Leaving a row being edited follows the data set's rules.
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    void SetVisibleButtons(const QList<TNavigateBtn>& buttons);
    QList<TNavigateBtn> VisibleButtons() const { return visible_; }

    QToolButton* Button(TNavigateBtn button) const;
    // Does what a click on the button does.
    void BtnClick(TNavigateBtn button);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TDataSet* dataSet() const;
    void arrange();
    void updateButtons();

    QPointer<TDataSource> source_;
    QToolButton* buttons_[4];
    QList<TNavigateBtn> visible_;
};
