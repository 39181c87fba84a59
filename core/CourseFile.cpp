/*
 * Reads course files under a byte bound and refuses whatever is not a regular file. Read and Head
 * share one loop and differ in what a larger file means: an error for the first, a cut for the
 * second. Both, like Open, get their descriptor from OpenRegular, which checks the type before and
 * after opening. Failures are thrown as ECourseFileError with a fault kind, and the descriptor is
 * closed on the way out. KindOf stands apart: it answers without opening or throwing.
 */
#include "core/CourseFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace coursefile {

namespace {

using Fault = ECourseFileError::Fault;

// The caller's lower case wording opens the sentence here; an empty one is replaced by a general
// subject.
QString Capitalised(const QString& what)
{
    return what.isEmpty() ? QStringLiteral("The file") : what.left(1).toUpper() + what.mid(1);
}

QString KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a file");
}

[[noreturn]] void NotRegular(const QString& path, mode_t mode, const QString& what)
{
    throw ECourseFileError(path, Fault::NotRegular,
                           QStringLiteral("%1 is not a regular file: it is %2").arg(Capitalised(what), KindName(mode)));
}

[[noreturn]] void TooLarge(const QString& path, qint64 bound, const QString& what)
{
    // Whole kibibytes are shown as such: 1048576 gives "1024 KiB", 1000 gives "1000 bytes", and a
    // bound of 0 stays in bytes.
    const QString limit = bound % 1024 == 0 && bound > 0 ? QStringLiteral("%1 KiB").arg(bound / 1024)
                                                         : QStringLiteral("%1 bytes").arg(bound);
    throw ECourseFileError(path, Fault::TooLarge, QStringLiteral("%1 is larger than %2").arg(Capitalised(what), limit));
}

[[noreturn]] void Unreadable(const QString& path, int error)
{
    throw ECourseFileError(path, Fault::Unreadable, qt_error_string(error));
}

// Owns one descriptor and closes it on each way out, exceptions included. Copying is forbidden
// because two owners would close the same number twice; release hands it on and leaves -1, which
// the destructor ignores.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A regular file, asked before opening and again once open, opened without blocking.
int OpenRegular(const QString& path, const QString& what, struct stat& st)
{
    const QByteArray native = QFile::encodeName(path);
    // Asked before opening: opening some devices is an action of its own.
    if (::stat(native.constData(), &st) != 0)
        Unreadable(path, errno);
    if (!S_ISREG(st.st_mode))
        NotRegular(path, st.st_mode, what);
    // Without blocking: the name may have been swapped for a FIFO since.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        Unreadable(path, errno);
    // Fills st anew from the open file, so the type and size used from here on describe what will
    // be read, not what the name meant earlier.
    if (::fstat(fd.get(), &st) != 0)
        Unreadable(path, errno);
    if (!S_ISREG(st.st_mode))
        NotRegular(path, st.st_mode, what);
    return fd.release();
}

Contents Load(const QString& path, qint64 bound, const QString& what, bool whole)
{
    // A negative bound counts as 0.
    bound = qMax<qint64>(bound, 0);
    struct stat st {};
    const Descriptor fd(OpenRegular(path, what, st));
    // Refuses by the recorded size before reading anything; the check after the loop covers a file
    // that grew meanwhile.
    if (whole && st.st_size > bound)
        TooLarge(path, bound, what);

    // One byte past the bound tells a file that grew from one that fits.
    const qint64 limit = whole ? bound + 1 : bound;
    Contents c;
    c.size = st.st_size;
    // Room for the smaller of the limit and the file, so a small file under a large bound does not
    // reserve the whole bound.
    c.bytes.reserve(qsizetype(qMin<qint64>(limit, st.st_size + 1)));
    constexpr qint64 Chunk = 64 * 1024;
    while (c.bytes.size() < limit) {
        const qint64 want = qMin<qint64>(Chunk, limit - c.bytes.size());
        const qsizetype at = c.bytes.size();
        c.bytes.resize(at + qsizetype(want));
        const ssize_t n = ::read(fd.get(), c.bytes.data() + at, size_t(want));
        // A signal interrupted the read before any data came: the room added for this chunk is
        // taken back and the read repeated.
        if (n < 0 && errno == EINTR) {
            c.bytes.resize(at);
            continue;
        }
        if (n < 0)
            Unreadable(path, errno);
        // A read may bring less than was asked, so the buffer shrinks to what arrived and the loop
        // asks again; 0 bytes mean the end of the file.
        c.bytes.resize(at + qsizetype(n));
        if (n == 0)
            break;
    }
    // With a bound of 10 up to 11 bytes are read, and an eleventh proves the file too large.
    if (whole && c.bytes.size() > bound)
        TooLarge(path, bound, what);
    return c;
}

} // namespace

Contents Read(const QString& path, qint64 bound, const QString& what)
{
    return Load(path, bound, what, true);
}

Contents Head(const QString& path, qint64 bound, const QString& what)
{
    return Load(path, bound, what, false);
}

Opened Open(const QString& path, const QString& what)
{
    struct stat st {};
    Descriptor fd(OpenRegular(path, what, st));
    Opened o;
    o.size = st.st_size;
    o.file = std::make_unique<QFile>();
    // On success the QFile closes the descriptor, so fd must let go of it below. If this fails, fd
    // still owns it and closes it during the throw.
    if (!o.file->open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw ECourseFileError(path, Fault::Unreadable, o.file->errorString());
    fd.release();
    return o;
}

Kind KindOf(const QString& path)
{
    struct stat st {};
    // Any failure of stat counts as missing, a link without a target included.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

} // namespace coursefile
