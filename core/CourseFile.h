#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Course files (pages, answer keys, legacy tables) come from teachers, old archives and
// the web: they are read by one rule. Only a regular file is read (symbolic links are
// followed, then the target must be a regular file); it is opened without blocking, so a
// FIFO or a device never holds the caller up, and never more than a stated bound is read.
// Anything else is an ECourseFileError naming the file.
namespace coursefile {

struct Contents {
    QByteArray bytes; // what was read: at most the bound
    qint64 size = 0;  // the file's size when it was opened
};

// The whole file; a file larger than `bound` bytes is refused. `what` names the file in
// the reason ("the answer key", "the page"), lower case.
Contents Read(const QString& path, qint64 bound, const QString& what);

// The first `bound` bytes of the file, whatever its size.
Contents Head(const QString& path, qint64 bound, const QString& what);

// The file opened for reading by the same rule, for callers that stream it (a copied
// medium): `size` is what they may read at most, the file's size when it was opened.
struct Opened {
    std::unique_ptr<QFile> file;
    qint64 size = 0;
};
Opened Open(const QString& path, const QString& what);

// What lies at `path` after following symbolic links, asked without opening it.
enum class Kind { Missing, Regular, Folder, Other };
Kind KindOf(const QString& path);

} // namespace coursefile
