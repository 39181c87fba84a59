#pragma once

#include "core/Errors.h"

#include <QCoreApplication>
#include <QString>

// The tools' own words for a course file that the one reading rule refused
// (core/CourseFile.h): the rule's reason is English, the tools speak the user's language.
class CourseFileText {
    Q_DECLARE_TR_FUNCTIONS(CourseFileText)

public:
    // Why the file was refused, lower case, without the file's name: "it is a FIFO, not a
    // regular file", "it is larger than 16 MiB" (`bound`: what the reader allowed).
    static QString Why(const ECourseFileError& e, qint64 bound);

    // A size as people read it: "256 MiB", "300.1 MiB", "600 KiB", "17 bytes".
    static QString Size(qint64 bytes);
};
