#include "legacy/ParadoxLayout.h"

#include "command/ToolError.h"

#include <QSet>

#include <climits>

namespace legacy {

namespace {

quint32 U8(const QByteArray& b, qint64 at) { return quint8(b[at]); }
quint32 U16(const QByteArray& b, qint64 at) { return U8(b, at) | (U8(b, at + 1) << 8); }
quint32 U32(const QByteArray& b, qint64 at) { return U16(b, at) | (U16(b, at + 2) << 16); }

[[noreturn]] void Damaged(const QString& why)
{
    throw EToolError(why);
}

// Valid record length of a field type; 0 for an unknown type.
bool LengthFits(PxType type, int length)
{
    switch (type) {
    case PxType::Alpha:
    case PxType::Bytes:
        return length >= 1 && length <= 255;
    case PxType::Date:
    case PxType::Long:
    case PxType::Time:
    case PxType::AutoInc:
        return length == 4;
    case PxType::Short:
        return length == 2;
    case PxType::Currency:
    case PxType::Number:
    case PxType::Timestamp:
        return length == 8;
    case PxType::Logical:
        return length == 1;
    case PxType::Bcd:
        return length == 17;
    case PxType::Memo:
    case PxType::Blob:
    case PxType::FmtMemo:
    case PxType::Ole:
    case PxType::Graphic:
        return length >= 10 && length <= 250;
    }
    return false;
}

bool KnownType(unsigned char t)
{
    switch (t) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x09: case 0x0C:
    case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x14: case 0x15: case 0x16: case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

} // namespace

QString PxTypeName(PxType type)
{
    switch (type) {
    case PxType::Alpha: return LegacyTables::tr("alpha");
    case PxType::Date: return LegacyTables::tr("date");
    case PxType::Short: return LegacyTables::tr("short");
    case PxType::Long: return LegacyTables::tr("long integer");
    case PxType::Currency: return LegacyTables::tr("money");
    case PxType::Number: return LegacyTables::tr("number");
    case PxType::Logical: return LegacyTables::tr("logical");
    case PxType::Memo: return LegacyTables::tr("memo");
    case PxType::Blob: return LegacyTables::tr("binary");
    case PxType::FmtMemo: return LegacyTables::tr("formatted memo");
    case PxType::Ole: return QStringLiteral("OLE");
    case PxType::Graphic: return LegacyTables::tr("graphic");
    case PxType::Time: return LegacyTables::tr("time");
    case PxType::Timestamp: return LegacyTables::tr("timestamp");
    case PxType::AutoInc: return LegacyTables::tr("autoincrement");
    case PxType::Bcd: return QStringLiteral("BCD");
    case PxType::Bytes: return LegacyTables::tr("bytes");
    }
    return LegacyTables::tr("unknown");
}

bool IsBlobType(PxType type)
{
    return type == PxType::Memo || type == PxType::Blob || type == PxType::FmtMemo
        || type == PxType::Ole || type == PxType::Graphic;
}

bool ParadoxLayout::HasBlobs() const
{
    for (const PxField& f : fields)
        if (IsBlobType(f.type))
            return true;
    return false;
}

ParadoxLayout CheckParadoxTable(const QByteArray& file)
{
    const qint64 size = file.size();
    if (size < 0x58)
        Damaged(LegacyTables::tr("the file is too short to be a Paradox table (%n bytes)", nullptr, int(size)));

    ParadoxLayout t;
    t.recordSize = int(U16(file, 0x00));
    t.headerSize = int(U16(file, 0x02));
    t.fileType = int(U8(file, 0x04));
    const int sizeCode = int(U8(file, 0x05));
    t.numRecords = int(U32(file, 0x06));
    t.fileBlocks = int(U16(file, 0x0C));
    const int firstBlock = int(U16(file, 0x0E));
    const int numFields = int(U16(file, 0x21));
    const quint32 encryption1 = U32(file, 0x25);
    t.versionId = int(U8(file, 0x39));

    if (t.fileType != 0 && t.fileType != 2)
        Damaged(LegacyTables::tr("it is not a Paradox data table (file type %1)").arg(t.fileType));
    if (t.versionId < 3 || t.versionId > 15)
        Damaged(LegacyTables::tr("the header names an unknown file version (%1)").arg(t.versionId));
    if (sizeCode < 1 || sizeCode > 32)
        Damaged(LegacyTables::tr("the header names an unknown block size (%1)").arg(sizeCode));
    t.blockSize = sizeCode * 0x400;
    if (t.recordSize < 1 || t.recordSize > t.blockSize - 6)
        Damaged(LegacyTables::tr("the header names an impossible record size (%1)").arg(t.recordSize));
    if (numFields < 1 || numFields > 255)
        Damaged(LegacyTables::tr("the header names an impossible number of fields (%1)").arg(numFields));
    if (t.headerSize < 0x58)
        Damaged(LegacyTables::tr("the header names an impossible header size (%1)").arg(t.headerSize));
    if (t.headerSize > size)
        Damaged(LegacyTables::tr("the file ends inside its header (truncated: %1 of %2 header bytes)")
                    .arg(size)
                    .arg(t.headerSize));

    // Versions 4 to 7 keep a second header part with the code page; later version numbers
    // the library reads without it, and so must the check, or the two would see other fields.
    const bool dataHeader = t.versionId >= 5 && t.versionId <= 12;
    const int fieldInfo = dataHeader ? 0x78 : 0x58;
    if (dataHeader && t.headerSize < 0x78)
        Damaged(LegacyTables::tr("the header is shorter than its version requires"));
    quint32 encryption = encryption1;
    if (dataHeader) {
        if (encryption1 == 0xFF00FF00u)
            encryption = U32(file, 0x5C);
        t.codepage = int(U16(file, 0x6A));
    }
    if (encryption != 0)
        Damaged(LegacyTables::tr("the table is encrypted (password-protected); remove its password in "
                                 "Paradox and copy the folder again"));

    // Field types and lengths.
    qint64 at = fieldInfo;
    if (at + qint64(numFields) * 2 > t.headerSize)
        Damaged(LegacyTables::tr("the field list does not fit in the header"));
    int offset = 0;
    for (int i = 0; i < numFields; ++i, at += 2) {
        const unsigned char type = U8(file, at);
        int length = int(U8(file, at + 1));
        if (!KnownType(type))
            Damaged(LegacyTables::tr("field %1 has an unknown type (0x%2)").arg(i + 1).arg(type, 2, 16, QLatin1Char('0')));
        PxField f;
        f.type = PxType(type);
        if (f.type == PxType::Bcd)
            length = 17; // the header keeps the number of decimals there
        if (!LengthFits(f.type, length))
            Damaged(LegacyTables::tr("field %1 (%2) has an impossible length (%3)")
                        .arg(i + 1)
                        .arg(PxTypeName(f.type))
                        .arg(length));
        f.length = length;
        f.offset = offset;
        offset += length;
        t.fields.append(f);
    }
    if (offset != t.recordSize)
        Damaged(LegacyTables::tr("the fields take %1 bytes but the header says a record has %2")
                    .arg(offset)
                    .arg(t.recordSize));

    // Field names: after the table-name pointer, one pointer per field and the table name.
    at += 4 + qint64(numFields) * 4 + (t.versionId == 12 ? 261 : 79);
    for (int i = 0; i < numFields; ++i) {
        const qint64 end = file.indexOf('\0', at);
        if (end < 0 || end >= t.headerSize)
            Damaged(LegacyTables::tr("the name of field %1 does not end inside the header").arg(i + 1));
        t.fields[i].name = file.mid(at, end - at);
        if (t.fields[i].name.isEmpty())
            Damaged(LegacyTables::tr("field %1 has no name").arg(i + 1));
        at = end + 1;
    }

    // The chain of data blocks, as the library follows it.
    if (t.fileBlocks == 0 || firstBlock == 0) {
        if (t.numRecords != 0)
            Damaged(LegacyTables::tr("the header says %n records but the table has no data blocks", nullptr, t.numRecords));
        return t;
    }
    QSet<int> seen;
    int block = firstBlock;
    qint64 records = 0;
    const int maxData = t.blockSize - 6 - t.recordSize;
    while (block != 0) {
        if (block > t.fileBlocks)
            Damaged(LegacyTables::tr("the block chain names block %1 of %2").arg(block).arg(t.fileBlocks));
        if (seen.contains(block))
            Damaged(LegacyTables::tr("the block chain loops back to block %1").arg(block));
        seen.insert(block);
        PxBlock b;
        b.number = block;
        b.position = t.headerSize + qint64(block - 1) * t.blockSize;
        if (b.position + t.blockSize > size)
            Damaged(LegacyTables::tr("data block %1 lies past the end of the file (truncated at %2 bytes)")
                        .arg(block)
                        .arg(size));
        const int next = int(U16(file, b.position));
        const int addDataSize = qint16(U16(file, b.position + 4));
        if (addDataSize < -t.recordSize || addDataSize > maxData || (addDataSize + t.recordSize) % t.recordSize != 0)
            Damaged(LegacyTables::tr("data block %1 has an impossible fill (%2 bytes)").arg(block).arg(addDataSize));
        b.records = addDataSize / t.recordSize + 1;
        records += b.records;
        t.chain.append(b);
        block = next;
    }
    if (records != t.numRecords)
        Damaged(LegacyTables::tr("the header says %1 records but the data blocks hold %2")
                    .arg(t.numRecords)
                    .arg(records));
    return t;
}

void CheckMemoReferences(const ParadoxLayout& layout, const QByteArray& table, const QByteArray& memo)
{
    const qint64 memoSize = memo.size();
    if (memoSize < 4096 || U8(memo, 0) != 0)
        Damaged(LegacyTables::tr("the memo file has no valid header (%n bytes)", nullptr, int(qMin<qint64>(memoSize, INT_MAX))));
    int recno = 0;
    for (const PxBlock& b : layout.chain) {
        for (int r = 0; r < b.records; ++r, ++recno) {
            const qint64 rec = b.position + 6 + qint64(r) * layout.recordSize;
            for (const PxField& f : layout.fields) {
                if (!IsBlobType(f.type))
                    continue;
                const qint64 leader = rec + f.offset + f.length - 10;
                const quint32 blobSize = U32(table, leader + 4);
                if (blobSize == 0 || blobSize <= quint32(f.length - 10))
                    continue; // empty, or kept in the record itself
                const quint32 pointer = U32(table, leader);
                const qint64 start = pointer & 0xFFFFFF00u;
                const int index = int(pointer & 0xFF);
                const QString where = LegacyTables::tr("record %1, field %2").arg(recno + 1).arg(QString::fromLatin1(f.name));
                auto bad = [&](const QString& why) {
                    Damaged(LegacyTables::tr("the memo of %1 %2").arg(where, why));
                };
                if (start == 0 || start + 12 > memoSize)
                    bad(LegacyTables::tr("points outside the memo file"));
                const int kind = int(U8(memo, start));
                const qint64 extra = f.type == PxType::Graphic ? 8 : 0;
                if (kind == 2) {
                    if (index != 0xFF)
                        bad(LegacyTables::tr("points to a memo block in an impossible way"));
                    if (U32(memo, start + 3) != blobSize)
                        bad(LegacyTables::tr("has another length in the memo file"));
                    const qint64 head = f.type == PxType::Graphic ? 17 : 9;
                    if (start + head + qint64(blobSize) - extra > memoSize)
                        bad(LegacyTables::tr("runs past the end of the memo file (truncated)"));
                } else if (kind == 3) {
                    const qint64 entry = start + 12 + qint64(index) * 5;
                    if (entry + 5 > memoSize || entry + 5 > start + 4096)
                        bad(LegacyTables::tr("points outside its memo block"));
                    const qint64 dataAt = start + qint64(U8(memo, entry)) * 16;
                    const qint64 length = (qint64(U8(memo, entry + 1)) - 1) * 16 + U8(memo, entry + 4);
                    if (length != qint64(blobSize))
                        bad(LegacyTables::tr("has another length in the memo file"));
                    if (dataAt + length > memoSize)
                        bad(LegacyTables::tr("runs past the end of the memo file (truncated)"));
                } else {
                    bad(LegacyTables::tr("points to a block that holds no memo"));
                }
            }
        }
    }
}

} // namespace legacy
