#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The texts of the legacy-table reader (outside the namespace: the context is the class name).
class LegacyTables {
    Q_DECLARE_TR_FUNCTIONS(LegacyTables)
};

namespace legacy {

// Field types of a Paradox table, as its header stores them.
enum class PxType : unsigned char {
    Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06,
    Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
    Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18
};
QString PxTypeName(PxType type);
// Memo, formatted memo, binary, OLE and graphic fields keep their data in the .mb file.
bool IsBlobType(PxType type);

struct PxField {
    QByteArray name;  // as stored, in the table's code page
    PxType type = PxType::Alpha;
    int length = 0;   // bytes in the record
    int offset = 0;   // position in the record
};

struct PxBlock {
    int number = 0;   // 1-based block number
    qint64 position = 0;
    int records = 0;
};

// The structure of a .db file as found by CheckParadoxTable.
struct ParadoxLayout {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int fileType = 0;
    int versionId = 0;
    int numRecords = 0;
    int fileBlocks = 0;
    int codepage = 0; // 0 when the header names none
    QList<PxField> fields;
    QList<PxBlock> chain; // data blocks in record order
    bool HasBlobs() const;
};

// Checks a table file before the library reads it: a known header, sane block size and
// field list, not encrypted, a data-block chain without loops whose blocks all lie
// inside the file and hold as many records as the header says. Raises EToolError
// with the reason (the caller adds the file name).
ParadoxLayout CheckParadoxTable(const QByteArray& file);

// Checks that every memo reference of the records points to data inside the memo file,
// the way the library will follow it. `memo` is the .mb file's content.
void CheckMemoReferences(const ParadoxLayout& layout, const QByteArray& table, const QByteArray& memo);

} // namespace legacy
