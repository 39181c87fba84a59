#pragma once

#include <QSqlDatabase>
#include <QString>

// The table's hidden row key: a key the store keeps for every row of a table without it
// being one of the table's fields. A live table finds its rows again by it (the questions
// table has no key field of its own). Every statement that names the key is built here,
// so an engine only has to say what its key is called and how it compares values.
class RowKey {
public:
    // The key of the connection's engine; raises EDatabaseError for an engine without one.
    static RowKey Of(const QSqlDatabase& db);

    // True for the key's own column where a "*" lists it: never shown as a field.
    bool IsKeyColumn(const QString& name) const;
    // Every row, key first, in key order.
    QString SelectAll(const QString& quotedTable) const;
    // One row by its key (bound as the only value), key first.
    QString SelectOne(const QString& quotedTable) const;
    // Stores a new row; the statement returns the stored row, key first.
    QString Insert(const QString& quotedTable, const QString& columns, const QString& marks) const;
    // The conditional update: sets `sets` on the row whose key is bound first, only while
    // each field of `fields` still holds the value bound after the key (null included).
    // Returns the stored row, key first; no row when the row is gone or differs.
    QString UpdateIfUnchanged(const QString& quotedTable, const QString& sets, const QStringList& quotedFields) const;

private:
    RowKey(QString column, QString same) : column_(std::move(column)), same_(std::move(same)) {}

    QString column_; // the key's name in statements
    QString same_;   // the engine's null-safe equality
};
