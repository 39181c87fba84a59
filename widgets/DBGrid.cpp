/*
 * Draws a data set's rows through a table model that asks the grid for each cell's text on demand.
 * Signals from the data source arrive at dataReset, which resets the model, or at recordMoved,
 * which repaints and falls back to a reset when the row count differs. Both end in syncCurrent,
 * which copies the data set's current row into the view's selection. Clicks and movement keys go
 * the other way: moveTo moves the data set first and then syncs, so the current row is decided in
 * one place.
 */
#include "widgets/DBGrid.h"

#include "core/Guard.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/DateText.h"
#include "data/Schema.h"
#include "data/Variant.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

// The rows of the data set as the view sees them; it holds no data of its own.
class TDBGrid::Model final : public QAbstractTableModel {
public:
    explicit Model(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent would be a cell, and the cells of a flat table have no child rows.
        if (parent.isValid())
            return 0;
        TDataSet* ds = grid_->dataSet();
        return ds && ds->Active() ? ds->RecordCount() : 0;
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(grid_->columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return grid_->CellText(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return orientation == Qt::Horizontal ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < grid_->columns_.size() ? grid_->columns_[section].Title : QString();
        // The row header's text is the indicator mark, so the header serves as the indicator
        // column.
        return grid_->Indicator(section);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Read-only: cells can be current, never edited.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void reset()
    {
        // The rows have already changed in the data set; the empty pair only makes the view drop
        // its indexes and ask for the counts again.
        beginResetModel();
        endResetModel();
    }

    void changed()
    {
        const int rows = rowCount(), cols = columnCount();
        if (rows > 0 && cols > 0)
            emit dataChanged(index(0, 0), index(rows - 1, cols - 1), {Qt::DisplayRole});
        // The marks are drawn by the row header, which dataChanged does not reach, so they need a
        // signal of their own.
        if (rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    }

private:
    TDBGrid* grid_;
};

// The model is built before source_ and columns_, so its constructor may only store the grid
// pointer; setModel brings the first queries, when every member exists.
TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new Model(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    horizontalHeader()->setFixedHeight(DefaultRowHeight + 2);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(DefaultRowHeight);
    verticalHeader()->setFixedWidth(12);
}

TDBGrid::~TDBGrid() = default;

TDataSet* TDBGrid::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void TDBGrid::SetDataSource(TDataSource* source)
{
    // Without this the grid would go on following the old source, and setting the same source
    // twice would run each slot twice per signal.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TDBGrid::dataReset);
        connect(source_, &TDataSource::recordChanged, this, &TDBGrid::recordMoved);
        connect(source_, &TDataSource::stateChanged, this, &TDBGrid::recordMoved);
    }
    dataReset();
}

void TDBGrid::AddColumn(const QString& field, const QString& title, int width)
{
    columns_.append({field, title, width});
    dataReset();
}

int TDBGrid::ColumnWidth(int column) const
{
    if (column < 0 || column >= columns_.size())
        return 0;
    const TColumn& c = columns_[column];
    // Only a positive width is taken as given; 0 and below get the computed one.
    if (c.Width > 0)
        return c.Width;
    constexpr int Padding = 8;
    // Titles are measured in the header's font: one 90 pixels wide gives 98, one 40 wide stays at
    // 64.
    int w = std::max(DefaultColWidth, horizontalHeader()->fontMetrics().horizontalAdvance(c.Title) + Padding);
    // Date cells are measured in the grid's own font, with a sample date standing for all of them.
    if (schema::IsDateFieldName(c.FieldName))
        w = std::max(w, fontMetrics().horizontalAdvance(DateText(QDate(2000, 12, 28))) + Padding);
    return w;
}

// Runs on every reset as well, so a width the user has dragged lasts only until the next one.
void TDBGrid::applyWidths()
{
    for (int c = 0; c < columns_.size(); ++c)
        horizontalHeader()->resizeSection(c, ColumnWidth(c));
}

void TDBGrid::SetTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
    applyWidths();
}

void TDBGrid::SetColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

QColor TDBGrid::Color() const
{
    return palette().color(QPalette::Base);
}

int TDBGrid::RowCount() const
{
    return model_->rowCount();
}

QString TDBGrid::CellText(int row, int column) const
{
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || column < 0 || column >= columns_.size())
        return QString();
    const int field = ds->FieldIndex(columns_[column].FieldName);
    if (field < 0)
        return QString();
    return VarToStr(ds->Value(row, field));
}

int TDBGrid::CurrentLine() const
{
    TDataSet* ds = dataSet();
    return ds && ds->Active() ? ds->RecNo() - 1 : -1;
}

QString TDBGrid::Indicator(int row) const
{
    TDataSet* ds = dataSet();
    // With no current line CurrentLine is -1, which a row of -1 would match; the last test rules
    // that out.
    if (!ds || row != CurrentLine() || row < 0)
        return QString();
    switch (ds->State()) {
    case TDataSetState::dsEdit:
        return QStringLiteral("I");
    case TDataSetState::dsInsert:
        return QStringLiteral("*");
    default:
        return QString(QChar(0x25B6)); // ▶
    }
}

void TDBGrid::dataReset()
{
    // The order matters: the reset gives the header its new columns before they are sized, and it
    // clears the selection, which syncCurrent then restores.
    model_->reset();
    applyWidths();
    syncCurrent();
}

void TDBGrid::recordMoved()
{
    // The header still has the count from the last reset. If it holds 5 rows and the data set now
    // has 6, repainting alone would never show the sixth.
    if (model_->rowCount() != verticalHeader()->count()) {
        dataReset();
        return;
    }
    model_->changed();
    syncCurrent();
}

// The view's current line follows the data set; it never moves the data set itself.
void TDBGrid::syncCurrent()
{
    const int row = CurrentLine();
    QItemSelectionModel* sel = selectionModel();
    if (row < 0 || row >= model_->rowCount()) {
        sel->clear();
        return;
    }
    // Keeps the column the view was on, so a move to another row does not jump sideways; after a
    // reset the index is invalid, its column is -1, and 0 is used.
    const int column = std::max(0, currentIndex().column());
    // With no columns the clamp gives column 0, the index is invalid, and the selection is cleared
    // below.
    const QModelIndex at = model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1)));
    if (!at.isValid()) {
        sel->clear();
        return;
    }
    sel->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
}

void TDBGrid::moveTo(int row)
{
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount())
        return;
    // The sync follows a refused move too, so the view shows the row the data set actually stayed
    // on.
    Guard([&] { ds->MoveTo(row); });
    syncCurrent();
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    // The base handler is not called, since it would select a line by itself before the data set
    // had agreed to move.
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        // rowAt gives -1 below the last line; such a click only takes the focus.
        const int row = rowAt(e->position().toPoint().y());
        if (row >= 0)
            moveTo(row);
    }
    e->accept();
}

void TDBGrid::mouseMoveEvent(QMouseEvent* e)
{
    e->accept(); // no drag selection: the current row is the data set's
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e); // a second press; it opens no cell editor
}

void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    TDataSet* ds = dataSet();
    const bool active = ds && ds->Active() && ds->RecordCount() > 0;
    // Full lines that fit the viewport: 170 pixels give 10. The minimum of 1 keeps the page keys
    // working in a very low grid.
    const int page = std::max(1, viewport()->height() / DefaultRowHeight);
    const int cur = CurrentLine();
    const int last = active ? ds->RecordCount() - 1 : -1;
    switch (e->key()) {
    case Qt::Key_Up:
        if (active)
            moveTo(std::max(0, cur - 1));
        break;
    case Qt::Key_Down:
        if (active)
            moveTo(std::min(last, cur + 1));
        break;
    case Qt::Key_PageUp:
        if (active)
            moveTo(std::max(0, cur - page));
        break;
    case Qt::Key_PageDown:
        if (active)
            moveTo(std::min(last, cur + page));
        break;
    case Qt::Key_Home:
        if (active)
            moveTo(0);
        break;
    case Qt::Key_End:
        if (active)
            moveTo(last);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        QTableView::keyPressEvent(e); // scrolls through the columns
        // The base class has changed the current column; this keeps that column and ties the line
        // to the data set's row again.
        syncCurrent();
        return;
    default:
        // Typing into the grid changes nothing; Tab and the rest go to the window.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}
