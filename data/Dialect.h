#pragma once

#include "data/Engine.h"

#include <QString>
#include <QStringList>

// Translates a statement of the course's local SQL into the engine's SQL, with a real
// tokenizer: table file names ("disciplina.db", "Disciplina.DB", "fio_student") become
// table names, quoted date text compared with or stored into a date field becomes the
// engine's date form, unqualified field names that several joined tables share are
// qualified with the first of them, a final ";" is dropped. String literals and bound
// parameters pass through untouched. Raises EDatabaseError on malformed text
// (an unterminated literal).
//
// For the server it also gives the rows the embedded store gives: table and quoted names
// as the server folds them, "*" spelled out without the hidden key (and with no password
// hashes: the student table's pas reads as null), a look-up of a student by "pas = :param"
// through the sign-in function, LIKE ignoring case in any alphabet, a text field compared
// with a number compared as text, and "order by" in code-point order with empty values
// first.
QString TranslateLocalSql(const QString& localSql, db::Engine engine = db::Engine::SQLite);

// Names of the named parameters (":name", without the colon) in a statement, in order
// of first appearance.
QStringList ParameterNames(const QString& localSql);
