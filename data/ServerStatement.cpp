#include "data/ServerStatement.h"

#include "data/EngineValue.h"
#include "data/Libpq.h"
#include "data/Schema.h"
#include "data/ServerCall.h"
#include "data/SqlTokens.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <cstring>
#include <limits>
#include <new>

namespace db {

namespace {

// The type numbers of the server's built-in types.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

QSqlError Failure(const pq::Api& lib, PGconn* c, const PGresult* r)
{
    const char* message = r ? lib.resultErrorMessage(r) : nullptr;
    if (!message || !*message)
        message = lib.errorMessage(c);
    const char* code = r ? lib.resultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(message).trimmed(),
                     QSqlError::StatementError, code ? QString::fromLatin1(code) : QString());
}

QDateTime DateTime(QByteArray text)
{
    if (text.size() < 10)
        return QDateTime();
    text[10] = 'T';
    // "+03" as "+03:00", which the ISO reading takes.
    const char sign = text.size() > 3 ? text[text.size() - 3] : 0;
    if (sign == '+' || sign == '-')
        text += ":00";
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
}

// A cell as the datasets take the driver's value of it.
QVariant Cell(const pq::Api& lib, const PGresult* r, int row, int column, Oid type, bool date)
{
    if (lib.getisnull(r, row, column))
        return QVariant();
    const char* text = lib.getvalue(r, row, column);
    const int bytes = lib.getlength(r, row, column);
    switch (type) {
    case BoolOid:
        return QVariant(text[0] == 't');
    case Int2Oid:
    case Int4Oid:
        return QByteArray::fromRawData(text, bytes).toInt();
    case Int8Oid: {
        // The driver reads a bigint without a sign as unsigned.
        if (text[0] != '-')
            return QByteArray::fromRawData(text, bytes).toULongLong();
        const qlonglong n = QByteArray::fromRawData(text, bytes).toLongLong();
        if (n >= std::numeric_limits<int>::min())
            return int(n);
        return n;
    }
    case OidOid:
    case XidOid:
    case CidOid:
        return QByteArray::fromRawData(text, bytes).toUInt();
    case Float4Oid:
    case Float8Oid:
    case NumericOid: {
        const QByteArray t = QByteArray::fromRawData(text, bytes);
        if (t == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (t == "-Infinity")
            return -std::numeric_limits<double>::infinity();
        if (t == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        return t.toDouble();
    }
    case DateOid:
        return QDate::fromString(QString::fromLatin1(text, bytes), Qt::ISODate);
    case TimeOid:
    case TimeTzOid:
        return QTime::fromString(QString::fromLatin1(text, bytes), Qt::ISODate);
    case TimestampOid:
    case TimestampTzOid:
        return DateTime(QByteArray(text, bytes));
    case ByteaOid: {
        size_t length = 0;
        unsigned char* raw = lib.unescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (!raw)
            return QVariant();
        const QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(length));
        lib.freemem(raw);
        return QVariant(b);
    }
    default:
        return TextFromEngine(text, bytes, date);
    }
}

// How a column's cells are made: whole numbers and dates are read in place, cheaper than
// comparing them with the cell above; the rest share a value repeated from the row above.
enum class Make : unsigned char { Int, Date, Other };

Make MakeOf(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return Make::Int;
    case DateOid:
        return Make::Date;
    default:
        return Make::Other;
    }
}

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number as the server writes an integer (at most ten digits after an optional
// minus), as QByteArray::toInt reads it; false for any other text, which goes the general
// way. `t` ends with a zero byte.
bool Integer(const char* t, int& value)
{
    const bool negative = *t == '-';
    if (negative)
        ++t;
    qint64 n = 0;
    int digits = 0;
    for (; Digit(*t) && digits < 10; ++t, ++digits)
        n = n * 10 + (*t - '0');
    if (*t || digits == 0)
        return false;
    n = negative ? -n : n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    value = int(n);
    return true;
}

// "YYYY-MM-DD" as the server writes a date in its ISO style; false for any other text
// (years past 9999, BC, infinity), which goes the general way. `t` ends with a zero byte,
// read no further than it.
bool IsoDate(const char* t, QDate& date)
{
    for (int i = 0; i < 10; ++i)
        if (i == 4 || i == 7 ? t[i] != '-' : !Digit(t[i]))
            return false;
    if (t[10])
        return false;
    const auto number = [t](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (t[i] - '0');
        return n;
    };
    date = QDate(number(0, 4), number(5, 2), number(8, 2));
    return date.isValid();
}

} // namespace

struct ServerStatement::Fields {
    QByteArrayList names; // as the server names them
    QVector<Oid> types;
    QStringList fields;
    QVector<bool> dates;
    QVector<Make> make;
};

struct ServerStatement::LastFields {
    std::mutex m;
    std::shared_ptr<const Fields> fields;
};

namespace {

// The fields of result `r`: those kept in `last` when the names and types are the same.
std::shared_ptr<const ServerStatement::Fields> FieldsOf(const pq::Api& lib, const PGresult* r,
                                                        ServerStatement::LastFields* last)
{
    const int n = lib.nfields(r);
    std::shared_ptr<const ServerStatement::Fields> kept;
    if (last) {
        std::lock_guard<std::mutex> lock(last->m);
        kept = last->fields;
    }
    if (kept && kept->names.size() == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = lib.ftype(r, i) == kept->types[i] && kept->names[i] == lib.fname(r, i);
        if (same)
            return kept;
    }
    auto made = std::make_shared<ServerStatement::Fields>();
    // Filled by appending: a sized zeroed vector would call an unfortified memset.
    for (int i = 0; i < n; ++i) {
        made->names << QByteArray(lib.fname(r, i));
        made->types << lib.ftype(r, i);
        made->fields << QString::fromUtf8(made->names.back());
        made->dates << schema::IsDateFieldName(made->fields.back());
        made->make << MakeOf(made->types.back());
    }
    if (last) {
        std::lock_guard<std::mutex> lock(last->m);
        last->fields = made;
    }
    return made;
}

// The rows of result `r` with `f` its fields.
void ReadRows(const pq::Api& lib, const PGresult* r, const ServerStatement::Fields& f, ServerStatement::Result& out)
{
    const int n = int(f.types.size()), count = lib.ntuples(r);
    out.rows.clear();
    out.rows.reserve(count);
    // The joined tables repeat their values down the rows: a cell that reads as the one
    // above shares its value instead of making it again.
    QVector<const char*> above;
    QVector<int> aboveBytes;
    above.reserve(n);
    aboveBytes.reserve(n);
    for (int i = 0; i < n; ++i) {
        above << nullptr;
        aboveBytes << -1;
    }
    const Make* make = f.make.constData();
    for (int row = 0; row < count; ++row) {
        // Null variants are no zeroed memory: made without a call of memset. Each value is
        // then made in its cell's place (a null variant's end does nothing): a variant made
        // aside and moved in is read back before its writes have landed.
        QVector<QVariant> cells(n);
        QVariant* cell = cells.data();
        const QVariant* upper = row > 0 ? std::as_const(out.rows).back().constData() : nullptr;
        for (int i = 0; i < n; ++i) {
            // The values end with a zero byte: a number or a date is read without its length.
            const char* text = lib.getvalue(r, row, i);
            int value = 0;
            if (make[i] == Make::Int && Integer(text, value)) {
                new (cell + i) QVariant(value);
                continue;
            }
            QDate date;
            if (make[i] == Make::Date && IsoDate(text, date)) {
                new (cell + i) QVariant(date);
                continue;
            }
            int bytes = lib.getlength(r, row, i);
            // Only an empty text may be a null.
            if (bytes == 0 && lib.getisnull(r, row, i))
                bytes = -2;
            if (make[i] == Make::Other && upper && bytes == aboveBytes[i]
                && (bytes <= 0 || std::memcmp(text, above[i], size_t(bytes)) == 0)) {
                new (cell + i) QVariant(upper[i]);
                continue;
            }
            if (bytes != -2)
                new (cell + i) QVariant(Cell(lib, r, row, i, f.types[i], f.dates[i]));
            above[i] = text;
            aboveBytes[i] = bytes;
        }
        out.rows.append(std::move(cells));
    }
}

// Reads every result of one statement sent; the last one that returned rows or the first
// failure is the outcome. False when the connection broke. `last` keeps the fields of the
// statement's results between runs.
bool CollectOne(const QSqlDatabase& db, PGconn* c, const QElapsedTimer& clock, ServerStatement::Result& out,
                ServerStatement::LastFields* last = nullptr)
{
    const pq::Api& lib = pq::Lib();
    bool failed = false;
    for (;;) {
        if (!Await(db, c, clock)) {
            if (!failed)
                out.error = Failure(lib, c, nullptr);
            return false;
        }
        PGresult* r = lib.getResult(c);
        if (!r)
            break;
        const ExecStatusType st = lib.resultStatus(r);
        if (failed) {
        } else if (st == PGRES_TUPLES_OK) {
            const std::shared_ptr<const ServerStatement::Fields> f = FieldsOf(lib, r, last);
            out.select = true;
            out.fields = f->fields;
            ReadRows(lib, r, *f, out);
        } else if (st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
            out.select = false;
            out.fields.clear();
            out.rows.clear();
        } else {
            out.error = Failure(lib, c, r);
            out.select = false;
            out.fields.clear();
            out.rows.clear();
            failed = true;
        }
        lib.clear(r);
    }
    return true;
}

ServerStatement::Result Collect(const QSqlDatabase& db, PGconn* c, const QElapsedTimer& clock,
                                ServerStatement::LastFields* last = nullptr)
{
    ServerStatement::Result out;
    CollectOne(db, c, clock, out, last);
    return out;
}

PGconn* Open(const QSqlDatabase& db, ServerStatement::Result& out)
{
    PGconn* c = ServerHandle(db);
    const pq::Api& lib = pq::Lib();
    if (!c || lib.status(c) != CONNECTION_OK) {
        out.error = QSqlError(QStringLiteral("QPSQL: Unable to create query"), QStringLiteral("no connection to the server"),
                              QSqlError::ConnectionError);
        out.sent = false;
        return nullptr;
    }
    StartWait(db);
    return c;
}

} // namespace

ServerStatement::ServerStatement(const QString& sql, const QStringList& names)
    : last_(std::make_shared<LastFields>()), afterLast_(std::make_shared<LastFields>())
{
    QString text;
    bool cast = false; // after a ':' of "::type"
    for (const sqltok::Token& t : sqltok::Tokenize(sql)) {
        const bool marker = t.kind == sqltok::Kind::Param && !cast
            && (t.text.front() == QLatin1Char(':') || t.text.front() == QLatin1Char('?'));
        cast = sqltok::IsPunct(t, ":");
        if (!marker) {
            text += t.text;
            continue;
        }
        int index = -1;
        if (t.text.size() >= 2 && t.text.front() != QLatin1Char('?'))
            for (int i = 0; i < names.size() && index < 0; ++i)
                if (names[i].compare(QStringView(t.text).mid(1), Qt::CaseInsensitive) == 0)
                    index = i;
        if (index < 0) {
            valid_ = false;
            return;
        }
        text += QLatin1Char('$') + QString::number(index + 1);
    }
    text_ = text.toUtf8();
}

namespace {

bool IsNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// The text a value is sent as, written to `text` when given; false for a type that is not
// sent as text (binary values and the rest go the driver's way).
bool AsText(const QVariant& v, QByteArray* text)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        if (text)
            *text = v.toBool() ? "true" : "false";
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (text)
            *text = v.toByteArray();
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        if (text)
            *text = QByteArray::number(v.toDouble(), 'g', 17);
        return true;
    case QMetaType::QString:
        if (text)
            *text = v.toString().toUtf8();
        return true;
    case QMetaType::QDate:
        if (text)
            *text = v.toDate().toString(Qt::ISODate).toLatin1();
        return true;
    default:
        return false;
    }
}

} // namespace

bool ServerStatement::Sendable(const QVector<QVariant>& values)
{
    for (const QVariant& v : values)
        if (!IsNull(v) && !AsText(v, nullptr))
            return false;
    return true;
}

bool ServerStatement::Values(const QVector<QVariant>& values, QVector<QByteArray>& text, QVector<bool>& nulls)
{
    text.clear();
    nulls.clear();
    text.reserve(values.size());
    nulls.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        nulls << IsNull(v);
        text << QByteArray();
        if (!nulls[i] && !AsText(v, &text[i]))
            return false;
    }
    return true;
}

ServerStatement::Result ServerStatement::Run(const QSqlDatabase& db, const QVector<QVariant>& values,
                                             const QByteArray& after, QVariant* afterValue) const
{
    Result out;
    QVector<QByteArray> text;
    QVector<bool> nulls;
    Values(values, text, nulls);
    QVector<const char*> pointers;
    pointers.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        pointers << (nulls[i] ? nullptr : text[i].constData());
    PGconn* c = Open(db, out);
    if (!c)
        return out;
    const pq::Api& lib = pq::Lib();
    QElapsedTimer clock;
    clock.start();
    const bool pipeline = !after.isEmpty() && lib.enterPipelineMode(c);
    if (!lib.sendQueryParams(c, text_.constData(), int(values.size()), nullptr, pointers.constData(), nullptr, nullptr, 0)
        || (pipeline
            && (!lib.sendQueryParams(c, after.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) || !lib.pipelineSync(c)))) {
        // Without the closing message the server runs nothing to its end.
        out.error = Failure(lib, c, nullptr);
        out.sent = false;
        return out;
    }
    if (!pipeline)
        return Collect(db, c, clock, last_.get());
    // Both statements' results, then the end of the message.
    Result second;
    if (!CollectOne(db, c, clock, out, last_.get()) || !CollectOne(db, c, clock, second, afterLast_.get()) || !Await(db, c, clock)) {
        if (!out.error.isValid())
            out.error = Failure(lib, c, nullptr);
        return out;
    }
    if (PGresult* end = lib.getResult(c))
        lib.clear(end);
    if (!lib.exitPipelineMode(c) && !out.error.isValid())
        out.error = Failure(lib, c, nullptr);
    if (afterValue)
        *afterValue = second.error.isValid() || second.rows.isEmpty() || second.rows.front().isEmpty()
            ? QVariant()
            : second.rows.front().front();
    return out;
}

ServerStatement::Result ServerStatement::Exec(const QSqlDatabase& db, const QByteArray& sql)
{
    Result out;
    PGconn* c = Open(db, out);
    if (!c)
        return out;
    const pq::Api& lib = pq::Lib();
    QElapsedTimer clock;
    clock.start();
    if (!lib.sendQuery(c, sql.constData())) {
        out.error = Failure(lib, c, nullptr);
        return out;
    }
    return Collect(db, c, clock);
}

} // namespace db
