// The downloader's output as it arrives in pieces: cut into lines, read for
// progress, kept as the tail that explains a failure and searched for the file
// it wrote. The first input byte picks the kind of run, the rest is output.
#include "FuzzSupport.h"

#include "core/common/LineSplitter.h"
#include "core/downloads/DownloadFailure.h"
#include "core/downloads/DownloadProgress.h"
#include "core/downloads/DownloadedFile.h"
#include "core/downloads/OutputFormat.h"
#include "core/downloads/OutputTail.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const QByteArray output = fuzzBytes(data + 1, size - 1);

    // Pieces of varying length, as reads from a pipe end anywhere.
    LineSplitter splitter;
    QList<QByteArray> lines;
    qsizetype at = 0;
    qsizetype piece = 1 + mode % 7;
    while (at < output.size()) {
        lines += splitter.feed(output.mid(at, piece));
        at += piece;
        piece = piece * 3 % 11 + 1;
    }
    lines += splitter.finish();
    QByteArray joined;
    for (const QByteArray& line : lines) {
        FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
        joined += line;
    }
    // Nothing but line ends is lost.
    QByteArray withoutEnds = output;
    withoutEnds.replace('\r', QByteArray()).replace('\n', QByteArray());
    FUZZ_CHECK(joined == withoutEnds);

    const std::optional<double> section = mode & 1 ? std::optional<double>(1 + mode % 50) : std::nullopt;
    DownloadProgress::Reader reader(1 + (mode >> 1) % 3, section);
    OutputTail tail;
    QStringList texts;
    for (const QByteArray& line : lines) {
        const QString text = QString::fromUtf8(line);
        texts.append(text);
        tail.append(text);
        if (const auto fraction = reader.read(text))
            FUZZ_CHECK(*fraction >= 0 && *fraction <= 1);
    }
    FUZZ_CHECK(tail.lines().size() <= OutputTail::capacity);
    DownloadFailure::kindName(DownloadFailure::classify(tail.lines()).kind);

    for (const OutputFormat format : OutputFormats::allCases()) {
        if (const auto chosen = DownloadedFile::choose(texts, format)) {
            FUZZ_CHECK(texts.contains(*chosen));
            FUZZ_CHECK(!DownloadedFile::isIntermediate(*chosen));
        }
    }
    return 0;
}
