/*
 * Keeps the rows of a result in memory and moves a current row through them. A descendant's Open
 * fills the rows through setResult, after which navigation, lookup and field reading work on the
 * stored copy without touching the database. The current index and the two end flags are separate
 * state: the flags record that a move ran into an end, so being on the last row is not yet Eof.
 * Changes are announced through signals that data-aware controls can follow.
 */
#include "data/DataSet.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "data/Variant.h"

#include <QDate>

namespace {

// Compares in falling order of strictness: null matches just null, two numbers compare by value so
// 5 equals 5.0, a date on either side makes it a date comparison, and the rest compares as text.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    if (an || bn)
        return an && bn;
    if (VarIsNumeric(a) && VarIsNumeric(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        // The side that is not a date is parsed as date text in the current locale's format. Text
        // that does not parse gives an invalid date, which the validity test below keeps from
        // matching.
        const QDate da = a.typeId() == QMetaType::QDate ? a.toDate() : ParseDateText(a.toString());
        const QDate db = b.typeId() == QMetaType::QDate ? b.toDate() : ParseDateText(b.toString());
        return da.isValid() && da == db;
    }
    return VarToStr(a) == VarToStr(b);
}

} // namespace

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

void TDataSet::Close()
{
    if (state_ == TDataSetState::dsInactive)
        return;
    // The contents are cleared before any signal goes out, so listeners find an empty, inactive
    // dataset.
    fields_.clear();
    rows_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    setState(TDataSetState::dsInactive);
    emit dataChanged();
    emit recordChanged();
}

bool TDataSet::Bof() const
{
    return rows_.isEmpty() || bof_;
}

bool TDataSet::Eof() const
{
    return rows_.isEmpty() || eof_;
}

void TDataSet::First()
{
    if (!rows_.isEmpty())
        MoveTo(0);
    // Set after MoveTo, which clears both flags.
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void TDataSet::Last()
{
    if (!rows_.isEmpty())
        MoveTo(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void TDataSet::Next()
{
    // On the last of three rows, index 2, Next leaves the index alone and sets eof_. A loop that
    // runs until Eof therefore handles the last row before it stops.
    if (current_ + 1 < rows_.size()) {
        MoveTo(current_ + 1);
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    if (current_ > 0) {
        MoveTo(current_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSet::MoveTo(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    // The flags are cleared even if the row is already current, but recordChanged is sent just for
    // a real change of row.
    bof_ = eof_ = false;
    if (index != current_)
        setCurrent(index);
}

bool TDataSet::Locate(const QString& field, const QVariant& value)
{
    const int column = FieldIndex(field);
    if (column < 0)
        fieldNotFound(field);
    for (int r = 0; r < rows_.size(); ++r) {
        if (SameValue(rows_[r].value(column), value)) {
            MoveTo(r);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::FieldValues(const QString& name) const
{
    if (!Active())
        return QVariant();
    const int column = FieldIndex(name);
    if (column < 0)
        fieldNotFound(name);
    if (current_ < 0 || current_ >= rows_.size())
        return QVariant();
    return rows_[current_].value(column);
}

void TDataSet::SetFieldValue(const QString& name, const QVariant& value)
{
    Q_UNUSED(name);
    Q_UNUSED(value);
    throw EDatabaseError(errorPrefix() + QStringLiteral("Cannot modify a read-only dataset"));
}

int TDataSet::FieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i; // the first of several columns of that name
    return -1;
}

QVariant TDataSet::Value(int row, int column) const
{
    if (row < 0 || row >= rows_.size())
        return QVariant();
    return rows_[row].value(column);
}

QVariant TDataSet::Value(int row, const QString& field) const
{
    // An unknown field gives column -1, for which the row yields an invalid QVariant; FieldValues
    // throws in that case.
    return Value(row, FieldIndex(field));
}

void TDataSet::setResult(QStringList fields, QVector<QVector<QVariant>> rows)
{
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    // A new result starts on its first row with bof_ set; an empty one has no current row and both
    // flags set.
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emit dataChanged();
    emit recordChanged();
}

void TDataSet::setState(TDataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void TDataSet::setCurrent(int index, bool notify)
{
    current_ = index;
    if (notify)
        emit recordChanged();
}

QSqlDatabase TDataSet::database() const
{
    return db::Connection(DatabaseName);
}

QString TDataSet::errorPrefix() const
{
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void TDataSet::fieldNotFound(const QString& name) const
{
    throw EDatabaseError(errorPrefix() + QStringLiteral("Field '%1' not found").arg(name));
}
