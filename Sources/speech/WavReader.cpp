/*
 * Parses a RIFF/WAVE header chunk by chunk until it reaches the data chunk, then hands out 16-bit
 * little-endian samples from the still-open file on demand. open() must succeed before read() or
 * seek() are used. It records the sample rate, the sample count and the byte offset where the data
 * starts. read() and seek() keep m_remaining equal to the number of samples still ahead of the
 * file position. Every failure in open() stores its message and closes the file through fail().
 */
#include "speech/WavReader.h"

#include <QtEndian>

#include <algorithm>

namespace {

quint32 le32(const char* bytes) { return qFromLittleEndian<quint32>(bytes); }
quint16 le16(const char* bytes) { return qFromLittleEndian<quint16>(bytes); }

} // namespace

bool WavReader::fail(const QString& message)
{
    m_error = message;
    m_file.close();
    return false;
}

bool WavReader::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(m_file.errorString());
    const QByteArray riff = m_file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("not a WAV file"));

    bool haveFormat = false;
    for (;;) {
        const QByteArray header = m_file.read(8);
        if (header.size() < 8)
            return fail(QStringLiteral("the WAV file has no sound data"));
        const QByteArray id = header.left(4);
        const quint32 size = le32(header.constData() + 4);
        if (id == "fmt ") {
            // Chunks are padded to an even length, so a 17-byte format chunk takes 18 bytes;
            // reading the pad byte keeps the next chunk header aligned.
            const QByteArray format = m_file.read(size + (size & 1));
            if (format.size() < 16)
                return fail(QStringLiteral("the WAV format is cut short"));
            const quint16 tag = le16(format.constData());
            const quint16 channels = le16(format.constData() + 2);
            m_sampleRate = static_cast<int>(le32(format.constData() + 4));
            const quint16 bits = le16(format.constData() + 14);
            // 0xFFFE is the extensible tag, which ffmpeg writes for some layouts.
            if ((tag != 1 && tag != 0xFFFE) || channels != 1 || bits != 16)
                return fail(QStringLiteral("the WAV file is not 16-bit mono PCM"));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail(QStringLiteral("the WAV file has no format"));
            // A writer that could not seek back leaves the size open; the file's end bounds it.
            const qint64 available = m_file.size() - m_file.pos();
            // Two bytes make one sample, so a declared 1000 bytes gives 500 samples; a declared
            // size far beyond the 800 bytes left in the file gives 400.
            m_remaining = std::min<qint64>(size, available) / 2;
            m_sampleCount = m_remaining;
            m_dataStart = m_file.pos();
            return true;
        } else if (!m_file.seek(m_file.pos() + size + (size & 1))) {
            return fail(QStringLiteral("the WAV file is cut short"));
        }
    }
}

std::vector<int16_t> WavReader::read(qint64 maxSamples)
{
    const qint64 wanted = std::min(maxSamples, m_remaining);
    std::vector<int16_t> samples;
    if (wanted <= 0)
        return samples;
    const QByteArray bytes = m_file.read(wanted * 2);
    const qint64 got = bytes.size() / 2;
    samples.resize(static_cast<size_t>(got));
    for (qint64 i = 0; i < got; ++i)
        samples[static_cast<size_t>(i)] = qFromLittleEndian<qint16>(bytes.constData() + i * 2);
    // A short read means the file ended early, so remaining drops to 0 and later calls return
    // empty instead of reading again.
    m_remaining = got < wanted ? 0 : m_remaining - got;
    return samples;
}

bool WavReader::seek(qint64 sample)
{
    // A sample equal to sampleCount is accepted and leaves nothing to read.
    if (sample < 0 || sample > m_sampleCount || !m_file.seek(m_dataStart + sample * 2))
        return false;
    m_remaining = m_sampleCount - sample;
    return true;
}
