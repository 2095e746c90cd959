#include "common/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Written with the system calls themselves rather than QSaveFile, which keeps
// the bytes in a buffer, may commit a cut-off file, and loses the system's
// reason ("Unknown error").
void write(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        throw WriteError(path, systemWords(errno));
    const auto failure = [&](int error) {
        ::close(file);
        ::unlink(temporary.constData());
        return WriteError(path, systemWords(error));
    };

    // An existing file keeps its permissions; a new one is readable by all.
    struct stat existing;
    ::fchmod(file, ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);

    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw failure(errno);
        }
        next += written;
        left -= written;
    }
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(file) != 0)
        throw failure(errno);
    if (::close(file) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw WriteError(path, systemWords(error));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw WriteError(path, systemWords(error));
    }
}

} // namespace AtomicFile
