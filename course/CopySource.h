#pragma once

#include <QCoreApplication>
#include <QString>

// What a course-building command copies into the course folder, which every student's
// account reads: only files that already lie in the folder they are copied from, and
// that were meant to be read by others.
class CopySource {
    Q_DECLARE_TR_FUNCTIONS(CopySource)

public:
    // Raises EToolError naming the file unless `file` is a regular file whose real path
    // (symlinks followed) lies inside `folder`, and that others may read, or the group of
    // the course's store (`courseDir`) may. `shown` is the file as the message names it.
    static void Require(const QString& file, const QString& folder, const QString& courseDir);
};
