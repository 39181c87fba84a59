#include "legacy/ParadoxReader.h"

#include "command/CourseFileText.h"
#include "command/ToolError.h"
#include "core/CourseFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace legacy {

namespace {

// Chunks the child writes: kind, length, payload.
enum Chunk : char { ChunkRecord = 'R', ChunkError = 'E', ChunkEnd = 'Z' };
enum Tag : char { TagNull = 0, TagInt = 1, TagReal = 2, TagBytes = 3 };

class ChildWriter {
public:
    explicit ChildWriter(int fd) : fd_(fd) {}
    void Byte(char c) { buf_.push_back(c); }
    void U32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            buf_.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void I64(qint64 v)
    {
        const quint64 u = quint64(v);
        for (int i = 0; i < 8; ++i)
            buf_.push_back(char((u >> (8 * i)) & 0xFF));
    }
    void Real(double d)
    {
        qint64 v;
        static_assert(sizeof v == sizeof d);
        memcpy(&v, &d, sizeof v);
        I64(v);
    }
    void Bytes(const char* p, size_t n)
    {
        U32(quint32(n));
        buf_.insert(buf_.end(), p, p + n);
    }
    // A chunk is framed once its payload is complete.
    bool Send(char kind)
    {
        std::string head;
        head.push_back(kind);
        const quint32 n = quint32(buf_.size());
        for (int i = 0; i < 4; ++i)
            head.push_back(char((n >> (8 * i)) & 0xFF));
        const bool ok = WriteAll(fd_, head.data(), head.size()) && WriteAll(fd_, buf_.data(), buf_.size());
        buf_.clear();
        return ok;
    }
    int Fail(const std::string& message)
    {
        buf_.clear();
        buf_.insert(buf_.end(), message.begin(), message.end());
        Send(ChunkError);
        return 2;
    }

private:
    int fd_;
    std::vector<char> buf_;
};

struct ChildState {
    std::string lastError;
};

void OnPxError(pxdoc_t*, int level, const char* message, void* data)
{
    if (level == PX_Warning || !data || !message)
        return;
    static_cast<ChildState*>(data)->lastError = message;
}
void* PxAlloc(pxdoc_t*, size_t size, const char*) { return calloc(1, size ? size : 1); }
void* PxRealloc(pxdoc_t*, void* p, size_t size, const char*) { return realloc(p, size); }
void PxFree(pxdoc_t*, void* p) { free(p); }

bool AllZero(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

std::string WithReason(std::string what, const ChildState& state)
{
    if (!state.lastError.empty())
        what += " (" + state.lastError + ")";
    return what;
}

// Runs in the child: the library reads the checked bytes from memory.
int ReadInChild(int fd, const QByteArray& db, const QByteArray& mb, const ParadoxLayout& layout)
{
    ChildWriter out(fd);
    ChildState state;
    PX_boot();
    pxdoc_t* doc = PX_new3(OnPxError, PxAlloc, PxRealloc, PxFree, &state);
    if (!doc)
        return out.Fail("the table library could not start");

    // Buffers one byte longer than the file: the library's memo reader breaks on sizes
    // that are a multiple of 4 KiB and is content with that.
    std::vector<char> dbBuf(size_t(db.size()) + 1, 0);
    memcpy(dbBuf.data(), db.constData(), size_t(db.size()));
    FILE* dbFile = fmemopen(dbBuf.data(), dbBuf.size(), "rb");
    if (!dbFile || PX_open_fp(doc, dbFile) < 0)
        return out.Fail(WithReason("the table library cannot open the table", state));

    const int numFields = PX_get_num_fields(doc);
    if (numFields != layout.fields.size() || PX_get_num_records(doc) != layout.numRecords
        || PX_get_recordsize(doc) != layout.recordSize)
        return out.Fail("the table library reads another structure than the header shows");
    std::vector<int> decimals(size_t(numFields), 0);
    for (int i = 0; i < numFields; ++i) {
        const pxfield_t* f = PX_get_field(doc, i);
        if (!f || f->px_ftype != char(layout.fields[i].type) || f->px_flen != layout.fields[i].length)
            return out.Fail("the table library reads another field list than the header shows");
        decimals[size_t(i)] = f->px_fdc;
    }

    std::vector<char> mbBuf;
    if (!mb.isEmpty()) {
        mbBuf.assign(size_t(mb.size()) + 1, 0);
        memcpy(mbBuf.data(), mb.constData(), size_t(mb.size()));
        FILE* mbFile = fmemopen(mbBuf.data(), mbBuf.size(), "rb");
        if (!mbFile || PX_set_blob_fp(doc, mbFile) < 0)
            return out.Fail(WithReason("the table library cannot open the memo file", state));
    }

    std::vector<char> record(size_t(layout.recordSize), 0);
    for (int r = 0; r < layout.numRecords; ++r) {
        state.lastError.clear();
        if (!PX_get_record(doc, r, record.data()))
            return out.Fail(WithReason("record " + std::to_string(r + 1) + " cannot be read", state));
        for (int i = 0; i < numFields; ++i) {
            const PxField& f = layout.fields[i];
            char* p = record.data() + f.offset;
            switch (f.type) {
            case PxType::Alpha: {
                char* v = nullptr;
                if (PX_get_data_alpha(doc, p, f.length, &v) > 0 && v) {
                    out.Byte(TagBytes);
                    out.Bytes(v, strnlen(v, size_t(f.length)));
                } else {
                    out.Byte(TagNull);
                }
                if (v)
                    doc->free(doc, v);
                break;
            }
            case PxType::Short: {
                short v = 0;
                if (AllZero(p, 2) || PX_get_data_short(doc, p, 2, &v) <= 0) {
                    out.Byte(TagNull);
                } else {
                    out.Byte(TagInt);
                    out.I64(v);
                }
                break;
            }
            case PxType::Long:
            case PxType::AutoInc:
            case PxType::Date:
            case PxType::Time: {
                // The library reports these NULLs as present with the value -2^31, which
                // Paradox cannot store: the raw bytes decide.
                long v = 0;
                if (AllZero(p, 4) || PX_get_data_long(doc, p, 4, &v) <= 0 || v == -2147483647L - 1) {
                    out.Byte(TagNull);
                } else {
                    out.Byte(TagInt);
                    out.I64(v);
                }
                break;
            }
            case PxType::Number:
            case PxType::Currency:
            case PxType::Timestamp: {
                double v = 0;
                if (PX_get_data_double(doc, p, 8, &v) <= 0) {
                    out.Byte(TagNull);
                } else {
                    out.Byte(TagReal);
                    out.Real(v);
                }
                break;
            }
            case PxType::Logical: {
                char v = 0;
                if (PX_get_data_byte(doc, p, 1, &v) <= 0) {
                    out.Byte(TagNull);
                } else {
                    out.Byte(TagInt);
                    out.I64(v ? 1 : 0);
                }
                break;
            }
            case PxType::Bcd: {
                char* v = nullptr;
                if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(p), decimals[size_t(i)], &v) > 0 && v) {
                    out.Byte(TagBytes);
                    out.Bytes(v, strlen(v));
                } else {
                    out.Byte(TagNull);
                }
                if (v)
                    doc->free(doc, v);
                break;
            }
            case PxType::Bytes:
                if (AllZero(p, f.length)) {
                    out.Byte(TagNull);
                } else {
                    out.Byte(TagBytes);
                    out.Bytes(p, size_t(f.length));
                }
                break;
            case PxType::Memo:
            case PxType::Blob:
            case PxType::FmtMemo:
            case PxType::Ole:
            case PxType::Graphic: {
                const char* leader = p + f.length - 10;
                if (AllZero(leader + 4, 4)) {
                    out.Byte(TagNull);
                    break;
                }
                int mod = 0, size = 0;
                char* v = nullptr;
                const int rc = f.type == PxType::Graphic ? PX_get_data_graphic(doc, p, f.length, &mod, &size, &v)
                                                         : PX_get_data_blob(doc, p, f.length, &mod, &size, &v);
                if (rc <= 0 || !v || size < 0) {
                    if (v)
                        doc->free(doc, v);
                    return out.Fail(WithReason("the memo of record " + std::to_string(r + 1) + ", field "
                                                   + std::to_string(i + 1) + " cannot be read",
                                               state));
                }
                out.Byte(TagBytes);
                out.Bytes(v, size_t(size));
                doc->free(doc, v);
                break;
            }
            }
        }
        if (!out.Send(ChunkRecord))
            return 3;
    }
    out.U32(quint32(layout.numRecords));
    out.Send(ChunkEnd);
    // No clean-up: the process ends here and the memory goes with it.
    return 0;
}

[[noreturn]] void Refused(const ECourseFileError& e, qint64 bound, const QString& what)
{
    throw EToolError(LegacyTables::tr("Cannot read %1 \"%2\": %3.")
                         .arg(what, QDir::toNativeSeparators(e.Path()), CourseFileText::Why(e, bound)));
}

// The table's bytes up to the size its header declares (header and data blocks), which
// may not pass MaxTableBytes; whatever follows the declared blocks is never read.
QByteArray ReadTable(const QString& path)
{
    const QString what = LegacyTables::tr("table", "Cannot read %1");
    constexpr qint64 FixedHeader = 0x58;
    try {
        const QByteArray head = coursefile::Head(path, FixedHeader, QStringLiteral("the table")).bytes;
        if (head.size() < FixedHeader)
            return head; // the layout check names it too short
        const auto u16 = [&](int at) { return qint64(quint8(head[at])) | qint64(quint8(head[at + 1])) << 8; };
        const qint64 blockSize = qint64(quint8(head[0x05])) * 0x400;
        const qint64 declared = qMax(FixedHeader, u16(0x02) + u16(0x0C) * blockSize);
        if (declared > MaxTableBytes)
            throw EToolError(LegacyTables::tr("Table \"%1\" declares %2 of data in its header, more than the %3 a "
                                              "course table may have; the table is probably damaged.")
                                 .arg(QDir::toNativeSeparators(path), CourseFileText::Size(declared),
                                      CourseFileText::Size(MaxTableBytes)));
        return coursefile::Head(path, declared, QStringLiteral("the table")).bytes;
    } catch (const ECourseFileError& e) {
        Refused(e, MaxTableBytes, what);
    }
}

QByteArray ReadMemo(const QString& path)
{
    try {
        return coursefile::Read(path, MaxTableBytes, QStringLiteral("the memo file")).bytes;
    } catch (const ECourseFileError& e) {
        Refused(e, MaxTableBytes, LegacyTables::tr("memo file", "Cannot read %1"));
    }
}

class ChunkReader {
public:
    explicit ChunkReader(const QByteArray& data) : d_(data) {}
    bool AtEnd() const { return at_ >= d_.size(); }
    bool Next(char& kind, QByteArray& payload)
    {
        if (at_ + 5 > d_.size())
            return false;
        kind = d_[at_];
        const quint32 n = Le(at_ + 1, 4);
        if (at_ + 5 + qint64(n) > d_.size())
            return false;
        payload = d_.mid(at_ + 5, n);
        at_ += 5 + n;
        return true;
    }

private:
    quint64 Le(qint64 at, int bytes) const
    {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint64(quint8(d_[at + i])) << (8 * i);
        return v;
    }
    const QByteArray& d_;
    qint64 at_ = 0;
};

bool DecodeRecord(const QByteArray& p, int fields, QVector<QVariant>& row)
{
    qint64 at = 0;
    auto le = [&](int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint64(quint8(p[at + i])) << (8 * i);
        at += bytes;
        return v;
    };
    row.clear();
    row.reserve(fields);
    for (int i = 0; i < fields; ++i) {
        if (at >= p.size())
            return false;
        const char tag = p[at++];
        switch (tag) {
        case TagNull:
            row.append(QVariant());
            break;
        case TagInt:
            if (at + 8 > p.size())
                return false;
            row.append(QVariant(qint64(le(8))));
            break;
        case TagReal: {
            if (at + 8 > p.size())
                return false;
            const quint64 bits = le(8);
            double d;
            memcpy(&d, &bits, sizeof d);
            row.append(QVariant(d));
            break;
        }
        case TagBytes: {
            if (at + 4 > p.size())
                return false;
            const qint64 n = qint64(le(4));
            if (at + n > p.size())
                return false;
            row.append(QVariant(p.mid(at, n)));
            at += n;
            break;
        }
        default:
            return false;
        }
    }
    return at == p.size();
}

} // namespace

LegacyTable ReadParadoxTable(const QString& dbPath, const QString& mbPath, const BoundedLimits& limits)
{
    const QString shown = QDir::toNativeSeparators(dbPath);
    LegacyTable table;
    table.dbPath = dbPath;
    table.mbPath = mbPath;
    const QByteArray db = ReadTable(dbPath);
    try {
        table.layout = CheckParadoxTable(db);
    } catch (const EToolError& e) {
        throw EToolError(LegacyTables::tr("Table \"%1\" is damaged: %2.").arg(shown, e.Message()));
    }

    QByteArray mb;
    if (table.layout.HasBlobs()) {
        if (mbPath.isEmpty())
            throw EToolError(LegacyTables::tr("Table \"%1\" has memo fields but its memo file (.mb) is missing; "
                                              "copy it next to the table.")
                                 .arg(shown));
        mb = ReadMemo(mbPath);
        try {
            CheckMemoReferences(table.layout, db, mb);
        } catch (const EToolError& e) {
            throw EToolError(LegacyTables::tr("Memo file \"%1\" of table \"%2\" is damaged: %3.")
                                 .arg(QDir::toNativeSeparators(mbPath), shown, e.Message()));
        }
    } else {
        table.mbPath.clear();
    }

    BoundedLimits bounded = limits;
    // Room for the copies the child makes of both files.
    bounded.memoryBytes = qMax(limits.memoryBytes, 4 * (db.size() + mb.size()) + (qint64(256) << 20));
    const ParadoxLayout layout = table.layout;
    const BoundedRun run = RunBounded([&](int fd) { return ReadInChild(fd, db, mb, layout); }, bounded);

    auto fail = [&](const QString& why) {
        throw EToolError(LegacyTables::tr("Table \"%1\" cannot be read: %2.").arg(shown, why));
    };
    switch (run.status) {
    case BoundedRun::Status::TimedOut:
        fail(LegacyTables::tr("reading did not end within %1 s, the table is probably damaged").arg(limits.timeoutMs / 1000.0));
        break;
    case BoundedRun::Status::Crashed:
        fail(LegacyTables::tr("the table library failed on it (signal %1), the table is probably damaged").arg(run.signal));
        break;
    case BoundedRun::Status::OutputTooLarge:
        fail(LegacyTables::tr("it yields more data than a course table can hold"));
        break;
    case BoundedRun::Status::StartFailed:
        fail(LegacyTables::tr("no reader process could be started (%1)").arg(run.detail));
        break;
    case BoundedRun::Status::Finished:
        break;
    }

    ChunkReader chunks(run.output);
    char kind = 0;
    QByteArray payload;
    bool ended = false;
    while (!chunks.AtEnd()) {
        if (!chunks.Next(kind, payload))
            fail(LegacyTables::tr("the reader's answer is cut short"));
        if (kind == ChunkError)
            throw EToolError(LegacyTables::tr("Table \"%1\" is damaged: %2.").arg(shown, QString::fromLocal8Bit(payload)));
        if (kind == ChunkEnd) {
            ended = true;
            break;
        }
        if (kind != ChunkRecord)
            fail(LegacyTables::tr("the reader's answer is garbled"));
        QVector<QVariant> row;
        if (!DecodeRecord(payload, table.layout.fields.size(), row))
            fail(LegacyTables::tr("the reader's answer is garbled"));
        table.rows.append(row);
    }
    if (!ended || run.exitCode != 0 || table.rows.size() != table.layout.numRecords)
        fail(LegacyTables::tr("the reader stopped early (exit code %1)").arg(run.exitCode));
    return table;
}

} // namespace legacy
