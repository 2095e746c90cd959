#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

// Reads the samples of a 16-bit PCM mono WAV file in chunks, without loading
// it whole.
class WavReader {
public:
    // Opens the file and reads its header; false (with error()) when it is not
    // a 16-bit PCM mono WAV file.
    bool open(const QString& path);
    QString error() const { return m_error; }

    int sampleRate() const { return m_sampleRate; }
    qint64 sampleCount() const { return m_sampleCount; }
    // Up to maxSamples next samples; empty at the end.
    std::vector<int16_t> read(qint64 maxSamples);
    // Goes to a sample (0 … sampleCount()) so that read() continues from there.
    bool seek(qint64 sample);

private:
    bool fail(const QString& message);

    QFile m_file;
    QString m_error;
    int m_sampleRate = 0;
    qint64 m_sampleCount = 0;
    qint64 m_remaining = 0;
    qint64 m_dataStart = 0;
};
