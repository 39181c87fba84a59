#pragma once

#include <QString>
#include <QStringList>

// Translates a statement of the course's local SQL into the engine's SQL, with a real
// tokenizer: table file names ("disciplina.db", "Disciplina.DB", "fio_student") become
// table names, quoted date text compared with or stored into a date field becomes the
// engine's date form, unqualified field names that several joined tables share are
// qualified with the first of them, a final ";" is dropped. String literals and bound
// parameters pass through untouched. Raises EDatabaseError on malformed text
// (an unterminated literal).
QString TranslateLocalSql(const QString& localSql);

// Names of the named parameters (":name", without the colon) in a statement, in order
// of first appearance.
QStringList ParameterNames(const QString& localSql);
