/*
 * Puts the refusal of a course file into the user's language. Why chooses the text by the kind of
 * fault: for a file that is not regular it looks at the path again to name what is there, and for
 * one too large it formats the limit with Size.
 */
#include "command/CourseFileText.h"

#include <QFile>
#include <sys/stat.h>

namespace {

// What the path is now; the rule refused it for being so, a moment ago.
QString KindNow(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return CourseFileText::tr("it is not a regular file");
    if (S_ISDIR(st.st_mode))
        return CourseFileText::tr("it is a folder, not a regular file");
    if (S_ISFIFO(st.st_mode))
        return CourseFileText::tr("it is a FIFO, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return CourseFileText::tr("it is a device, not a regular file");
    if (S_ISSOCK(st.st_mode))
        return CourseFileText::tr("it is a socket, not a regular file");
    // Also reached when the path has become a regular file since the refusal.
    return CourseFileText::tr("it is not a regular file");
}

} // namespace

QString CourseFileText::Size(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    // Whole MiB are shown without a fraction, others with one decimal: 1 572 864 bytes give "1.5
    // MiB".
    if (bytes >= MiB)
        return tr("%1 MiB").arg(bytes % MiB == 0 ? QString::number(bytes / MiB) : QString::number(double(bytes) / MiB, 'f', 1));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return tr("%1 KiB").arg(bytes / 1024);
    // Sizes under 1 MiB that are not whole KiB end here: 1536 stays "1536 bytes".
    return tr("%n bytes", nullptr, int(qMin<qint64>(bytes, INT_MAX)));
}

QString CourseFileText::Why(const ECourseFileError& e, qint64 bound)
{
    switch (e.Why()) {
    case ECourseFileError::Fault::NotRegular:
        return KindNow(e.Path());
    case ECourseFileError::Fault::TooLarge:
        return tr("it is larger than %1").arg(Size(bound));
    case ECourseFileError::Fault::Unreadable:
        // No wording of its own: the reason carried by the error is returned below.
        break;
    }
    return e.Reason();
}
