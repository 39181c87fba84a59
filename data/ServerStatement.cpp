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

// Reads every result of one statement sent; the last one that returned rows or the first
// failure is the outcome. False when the connection broke.
bool CollectOne(const QSqlDatabase& db, PGconn* c, const QElapsedTimer& clock, ServerStatement::Result& out)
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
            const int n = lib.nfields(r), count = lib.ntuples(r);
            out.select = true;
            out.fields.clear();
            // Filled by appending: a sized zeroed vector would call an unfortified memset.
            QVector<Oid> types;
            QVector<bool> dates;
            QVector<const char*> above;
            QVector<int> aboveBytes;
            for (int i = 0; i < n; ++i) {
                out.fields << QString::fromUtf8(lib.fname(r, i));
                types << lib.ftype(r, i);
                dates << schema::IsDateFieldName(out.fields.back());
                above << nullptr;
                aboveBytes << -1;
            }
            out.rows.clear();
            out.rows.reserve(count);
            // The joined tables repeat their values down the rows: a cell that reads as the
            // one above shares its value instead of making it again.
            for (int row = 0; row < count; ++row) {
                QVector<QVariant> cells(n);
                QVariant* cell = cells.data();
                for (int i = 0; i < n; ++i) {
                    const char* text = lib.getvalue(r, row, i);
                    const int bytes = lib.getisnull(r, row, i) ? -2 : lib.getlength(r, row, i);
                    if (row > 0 && bytes == aboveBytes[i] && (bytes <= 0 || std::memcmp(text, above[i], size_t(bytes)) == 0)) {
                        cell[i] = out.rows.back()[i];
                    } else {
                        cell[i] = Cell(lib, r, row, i, types[i], dates[i]);
                        above[i] = text;
                        aboveBytes[i] = bytes;
                    }
                }
                out.rows.append(std::move(cells));
            }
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

ServerStatement::Result Collect(const QSqlDatabase& db, PGconn* c, const QElapsedTimer& clock)
{
    ServerStatement::Result out;
    CollectOne(db, c, clock, out);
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

bool ServerStatement::Values(const QVector<QVariant>& values, QVector<QByteArray>& text, QVector<bool>& nulls)
{
    text.clear();
    nulls.clear();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        nulls << (!v.isValid() || v.isNull());
        text << QByteArray();
        if (nulls[i])
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            text[i] = v.toBool() ? "true" : "false";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            text[i] = v.toByteArray();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text[i] = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QString:
            text[i] = v.toString().toUtf8();
            break;
        case QMetaType::QDate:
            text[i] = v.toDate().toString(Qt::ISODate).toLatin1();
            break;
        default:
            return false; // binary values and the rest go the driver's way
        }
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
        return Collect(db, c, clock);
    // Both statements' results, then the end of the message.
    Result second;
    if (!CollectOne(db, c, clock, out) || !CollectOne(db, c, clock, second) || !Await(db, c, clock)) {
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
