#pragma once

// Real write failures for tests: a tiny tmpfs that fills up (needs root to
// mount; the test skips otherwise), and a file-size limit on this process.

#include <QString>

#include <memory>

namespace FullDisk {

// A tmpfs of the given size mounted on a folder (a fresh one unless given),
// unmounted again when it goes; a read-only one refuses every write, even
// root's. isMounted() is false when the process may not mount.
class SmallDisk {
public:
    enum class Access { readWrite, readOnly };
    explicit SmallDisk(int kibibytes, const QString& folder = QString(), Access access = Access::readWrite);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // Fills what is left with a file of zeros, so the next write fails.
    void fill();

private:
    QString m_path;
    bool m_mounted = false;
};

// While it lives, no file of this process may grow past the given size: a
// write beyond it fails with EFBIG ("File too large") instead of raising
// SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long long m_softLimit = 0;
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace FullDisk
