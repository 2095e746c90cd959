/*
 * Produces real write failures for tests. SmallDisk mounts a size-limited tmpfs over a folder when
 * running as root. FileSizeLimit lowers this process's soft file-size limit while SIGXFSZ is
 * ignored. Both put back the earlier state in their destructors.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace FullDisk {

SmallDisk::SmallDisk(int kibibytes, const QString& folder, Access access)
{
    m_path = folder.isEmpty()
                 ? QDir::tempPath() + QStringLiteral("/small-disk-") + QUuid::createUuid().toString(QUuid::Id128)
                 : folder;
    QDir().mkpath(m_path);
    // Without root the folder is still made but nothing is mounted, so isMounted() stays false.
    if (geteuid() != 0)
        return;
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    const unsigned long flags = access == Access::readOnly ? MS_RDONLY : 0;
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", flags, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files are still open; the folder is removed afterwards.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QDir(m_path).removeRecursively();
}

void SmallDisk::fill()
{
    QFile filler(m_path + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, '\0');
    // With unbuffered writes each 4 KiB block reaches the filesystem, so the loop stops at the
    // first short or failed write.
    while (filler.write(block) == block.size()) {
    }
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_softLimit = static_cast<long long>(limit.rlim_cur);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_softLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace FullDisk
