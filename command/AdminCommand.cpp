/*
 * Turns the parsed arguments of a command into the store it works on, and holds the small helpers
 * for paths, whole numbers and warnings.
 */
#include "command/AdminCommand.h"

#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QDir>

std::unique_ptr<CourseStore> StoreFor(const AdminArgs& a, db::StoreAccess access)
{
    // A missing argument or option arrives as an empty string.
    return std::make_unique<CourseStore>(a.positional.value(0), a.values.value(kServerOption), access);
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

int WholeNumber(const QString& text, const QString& what)
{
    // Fractions, trailing letters and numbers beyond the range of int are refused as well.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EUsageError(AdminTool::tr("%1 must be a whole number, not \"%2\".").arg(what, text));
    return n;
}

void PrintWarnings(const AdminIo& io, const QStringList& warnings)
{
    for (const QString& w : warnings)
        io.Warn(w);
}
