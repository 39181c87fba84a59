/*
 * Turns clicks on four buttons into moves of a data set's current row and keeps the buttons'
 * enabled state in step with it. A click passes through BtnClick to the data set, and
 * updateButtons then reads the row number back; the data source's signals lead to the same refresh
 * when the row changes elsewhere. Layout is separate: arrange shows and places the visible buttons
 * whenever their set or the bar's width changes. The enum values double as indexes into buttons_,
 * so their order, the array and the loops up to 4 must change together.
 */
#include "widgets/DBNavigator.h"

#include "core/Guard.h"
#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The classic glyphs: a triangle pointing the way, with a bar for first and last.
QIcon Glyph(TNavigateBtn b, const QColor& color)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const bool left = b == TNavigateBtn::nbFirst || b == TNavigateBtn::nbPrior;
    const bool bar = b == TNavigateBtn::nbFirst || b == TNavigateBtn::nbLast;
    QPainterPath tri;
    if (left) {
        tri.moveTo(8, 2);
        tri.lineTo(8, 10);
        tri.lineTo(4, 6);
    } else {
        tri.moveTo(4, 2);
        tri.lineTo(4, 10);
        tri.lineTo(8, 6);
    }
    tri.closeSubpath();
    p.drawPath(tri);
    // The bar stands at the triangle's tip: columns 2 and 3 before a tip at 4, or columns 8 and 9
    // from a tip at 8.
    if (bar)
        p.drawRect(left ? QRect(2, 2, 2, 9) : QRect(8, 2, 2, 9));
    return QIcon(pm);
}

QString NameOf(TNavigateBtn b)
{
    switch (b) {
    case TNavigateBtn::nbFirst: return QStringLiteral("First");
    case TNavigateBtn::nbPrior: return QStringLiteral("Prior");
    case TNavigateBtn::nbNext: return QStringLiteral("Next");
    case TNavigateBtn::nbLast: return QStringLiteral("Last");
    }
    return QString();
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<TNavigateBtn>(i);
        auto* button = new QToolButton(this);
        button->setIcon(Glyph(b, Qt::black));
        button->setIconSize(QSize(12, 12));
        button->setAccessibleName(NameOf(b));
        button->setObjectName(NameOf(b));
        // A click leaves the keyboard focus where it was, for example in an edit or grid beside
        // the bar.
        button->setFocusPolicy(Qt::NoFocus);
        buttons_[i] = button;
        On(button, &QToolButton::clicked, this, [this, b] { BtnClick(b); });
    }
    // All four buttons must exist by now, because arrange and updateButtons go through the whole
    // array.
    visible_ = {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast};
    arrange();
    updateButtons();
}

TDataSet* TDBNavigator::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TDBNavigator::updateButtons);
        connect(source_, &TDataSource::recordChanged, this, &TDBNavigator::updateButtons);
        connect(source_, &TDataSource::stateChanged, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(const QList<TNavigateBtn>& buttons)
{
    // Testing each button against the list also drops duplicates: nbLast, nbFirst, nbLast becomes
    // nbFirst, nbLast.
    visible_.clear();
    for (int i = 0; i < 4; ++i) // always in the bar's own order
        if (buttons.contains(static_cast<TNavigateBtn>(i)))
            visible_ << static_cast<TNavigateBtn>(i);
    arrange();
}

QToolButton* TDBNavigator::Button(TNavigateBtn button) const
{
    // Hidden buttons are returned too; they remain children of the bar, which deletes them.
    return buttons_[int(button)];
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return;
    switch (button) {
    case TNavigateBtn::nbFirst:
        ds->First();
        break;
    case TNavigateBtn::nbPrior:
        ds->Prior();
        break;
    case TNavigateBtn::nbNext:
        ds->Next();
        break;
    case TNavigateBtn::nbLast:
        ds->Last();
        break;
    }
    updateButtons();
}

void TDBNavigator::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrange();
}

void TDBNavigator::arrange()
{
    const int n = int(visible_.size());
    for (int i = 0; i < 4; ++i)
        buttons_[i]->setVisible(visible_.contains(static_cast<TNavigateBtn>(i)));
    // An empty set has hidden every button above and must stop here, before the division by n.
    if (n == 0)
        return;
    // Equal shares; the pixels left over go to the first buttons.
    const int share = width() / n, extra = width() % n;
    // A width of 102 with 4 buttons gives a share of 25 and 2 extra: widths 26, 26, 25, 25, which
    // fill the bar exactly.
    int x = 0;
    for (int k = 0; k < n; ++k) {
        const int w = share + (k < extra ? 1 : 0);
        Button(visible_[k])->setGeometry(x, 0, w, height());
        x += w;
    }
}

void TDBNavigator::updateButtons()
{
    TDataSet* ds = dataSet();
    const bool active = ds && ds->Active() && ds->RecordCount() > 0;
    const int rec = active ? ds->RecNo() : 0;
    // RecNo counts from 1. Of 5 rows, row 1 allows only down and row 5 only up; a single row
    // disables all four.
    const bool up = active && rec > 1;
    const bool down = active && rec < ds->RecordCount();
    buttons_[int(TNavigateBtn::nbFirst)]->setEnabled(up);
    buttons_[int(TNavigateBtn::nbPrior)]->setEnabled(up);
    buttons_[int(TNavigateBtn::nbNext)]->setEnabled(down);
    buttons_[int(TNavigateBtn::nbLast)]->setEnabled(down);
}
