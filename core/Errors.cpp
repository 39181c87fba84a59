/*
 * Fills the error objects; the UTF-8 copy of the message is kept so that the pointer what()
 * returns stays valid as long as the exception.
 */
#include "core/Errors.h"

// The copy is made from the member, since the parameter has been moved from by then.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EFOpenError::EFOpenError(const QString& path, const QString& reason)
    : Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason))
{
}

ECourseFileError::ECourseFileError(const QString& path, Fault fault, const QString& reason)
    : EFOpenError(path, reason), path_(path), fault_(fault), reason_(reason)
{
}
