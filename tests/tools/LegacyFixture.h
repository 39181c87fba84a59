#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// Legacy course tables written with pxlib, the way the old course folders hold them.
namespace fixture {

struct PxColumn {
    QByteArray name;
    char type;   // pxlib field type (pxfAlpha, pxfLong, ...)
    int length;  // bytes in the record
};

// Text in a DOS/Windows code page (iconv).
QByteArray Encode(const QString& text, int codepage);

// Writes a table: null variants are NULL, integers numbers, QDate dates, QString text
// in `codepage`, QByteArray raw bytes; `mbPath` empty for a table without memos.
void WriteParadoxTable(const QString& dbPath, const QString& mbPath, const QList<PxColumn>& columns,
                       const QList<QVariantList>& rows, int codepage);

// Overwrites bytes of a file at an offset.
void Patch(const QString& path, qint64 offset, const QByteArray& bytes);
// Block size and header size of a table file, read from its header.
int BlockSize(const QString& dbPath);
int HeaderSize(const QString& dbPath);

// One student of a legacy course folder.
struct LegacyStudent {
    int kod;
    QString fio;
    int group;
    QString password; // empty: NULL
};

struct CourseOptions {
    int codepage = 1251;
    QList<LegacyStudent> students;
    int journalRows = 3;
    QString questionRtf; // memo of the first question; default a short RTF text
    // A second discipline, topic and lesson that share the list text of the first.
    bool sharedListTexts = false;
};

// Writes the eleven tables of a course folder, file names in mixed case as they come
// from Windows machines ("FIO_STUDENT.DB", "Disciplina.DB", "woprosi.db" + "WOPROSI.MB").
// Returns the file name (no folder) of each table, keyed by its lower-case name.
QMap<QString, QString> WriteCourseFolder(const QString& dir, const CourseOptions& options);

} // namespace fixture
