#include "core/common/AtomicFile.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace AtomicFile {

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A temporary file beside the destination that becomes it only once whole.
// Written with the system calls themselves rather than QSaveFile, which keeps
// the bytes in a buffer, may commit a cut-off file, and loses the system's
// reason ("Unknown error").
class Staged {
public:
    explicit Staged(const QString& path) : m_path(path), m_target(QFile::encodeName(path))
    {
        m_temporary = m_target + ".XXXXXX";
        m_file = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (m_file < 0)
            throw WriteError(m_path, systemWords(errno));
        // An existing file keeps its permissions; a new one is readable by all.
        struct stat existing;
        ::fchmod(m_file, ::stat(m_target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    }
    ~Staged()
    {
        if (m_file >= 0)
            ::close(m_file);
        if (!m_committed)
            ::unlink(m_temporary.constData());
    }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    void append(const char* bytes, qint64 size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_file, bytes, static_cast<size_t>(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw WriteError(m_path, systemWords(errno));
            }
            bytes += written;
            size -= written;
        }
    }

    void commit()
    {
        // Some file systems report a full disk only when the data reaches it.
        if (::fsync(m_file) != 0)
            throw WriteError(m_path, systemWords(errno));
        const int file = m_file;
        m_file = -1;
        if (::close(file) != 0)
            throw WriteError(m_path, systemWords(errno));
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            throw WriteError(m_path, systemWords(errno));
        m_committed = true;
    }

private:
    QString m_path;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_file = -1;
    bool m_committed = false;
};

} // namespace

void write(const QString& path, const QByteArray& bytes)
{
    Staged staged(path);
    staged.append(bytes.constData(), bytes.size());
    staged.commit();
}

void copy(const QString& source, const QString& destination)
{
    const int input = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        throw WriteError(destination, systemWords(errno));
    const auto closeInput = qScopeGuard([input] { ::close(input); });
    Staged staged(destination);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw WriteError(destination, systemWords(errno));
        }
        if (got == 0)
            break;
        staged.append(buffer.data(), got);
    }
    staged.commit();
}

void move(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    if (::rename(from.constData(), QFile::encodeName(destination).constData()) == 0)
        return;
    if (errno != EXDEV)
        throw WriteError(destination, systemWords(errno));
    copy(source, destination);
    ::unlink(from.constData());
}

} // namespace AtomicFile
