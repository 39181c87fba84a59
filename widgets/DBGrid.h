#pragma once

#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVector>

class TDataSource;
class TDataSet;
class QColor;
class QFont;

// One column of a grid: the field it shows, its title and its width (-1: the grid's
// default width, which fits the title and, for a date field, its date text).
struct TColumn {
    QString FieldName;
    QString Title;
    int Width = -1;
};

// A read-only grid over its data source: one line per row of the data set, in the
// given columns, dates as date text. It follows the data set's current row, and a click
// or a movement key (arrows, Page Up/Down, Home/End) makes another row current through
// the data set, so leaving a row being edited follows the data set's rules. Typing
// changes nothing. The indicator column at the left marks the current row: an arrow
// while browsing, "I" while editing, "*" while inserting.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 17;

    explicit TDBGrid(QWidget* parent);
    ~TDBGrid() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }

    void AddColumn(const QString& field, const QString& title, int width = -1);
    const QVector<TColumn>& Columns() const { return columns_; }
    // The width a column is shown with.
    int ColumnWidth(int column) const;

    void SetTitleFont(const QFont& font);
    // The grid's colour (the background of its cells).
    void SetColor(const QColor& color);
    QColor Color() const;

    // The text a cell shows; row and column 0-based.
    QString CellText(int row, int column) const;
    int RowCount() const;
    // The line shown as current (0-based), -1 when none.
    int CurrentLine() const;
    // The indicator mark of a line ("" for lines that are not current).
    QString Indicator(int row) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Model;
    TDataSet* dataSet() const;
    void dataReset();
    void recordMoved();
    void syncCurrent();
    void applyWidths();
    void moveTo(int row);

    Model* model_;
    QPointer<TDataSource> source_;
    QVector<TColumn> columns_;
};
