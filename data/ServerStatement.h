#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

// A statement of a server store run on the driver's own libpq connection, waited for on
// the calling thread: the driver would make a variant of every cell and copy every row
// before the datasets copy them again, and its statements wait on a helper thread. The
// rows come out as `FromEngine` makes them of the driver's values; the failures carry
// the driver's error fields, so they are told and said the same way.
class ServerStatement {
public:
    // `sql` in the server's form with ":name" markers; `names` the parameters in the order
    // their values will be given.
    ServerStatement(const QString& sql, const QStringList& names);
    // False when the statement has a marker this way does not take ("?").
    bool Valid() const { return valid_; }
    const QByteArray& Text() const { return text_; }

    // What a run gave.
    struct Result {
        bool select = false; // a statement that returns rows
        QStringList fields;
        QVector<QVector<QVariant>> rows;
        QSqlError error;     // invalid on success
        bool sent = true;    // false: the statement cannot have reached the server
    };
    // The values as text the server reads; false for a value this way does not send.
    // Sendable tells the same without making the text.
    static bool Sendable(const QVector<QVariant>& values);
    static bool Values(const QVector<QVariant>& values, QVector<QByteArray>& text, QVector<bool>& nulls);
    // Runs the statement with `values` (as `ToEngine` made them) within the deadline.
    // `after` (no parameters), when given, is sent with it in the same message and its
    // first value set in `afterValue` (null when it failed or gave none).
    Result Run(const QSqlDatabase& db, const QVector<QVariant>& values, const QByteArray& after = QByteArray(),
               QVariant* afterValue = nullptr) const;
    // Runs `sql` (no parameters, one or more statements) and gives the last result.
    static Result Exec(const QSqlDatabase& db, const QByteArray& sql);

    struct Fields;
    struct LastFields;

private:
    QByteArray text_;
    bool valid_ = true;
    // The fields of the last result, shared by the statement's copies: made again only
    // when a result's names or types differ.
    std::shared_ptr<LastFields> last_, afterLast_;
};

} // namespace db
