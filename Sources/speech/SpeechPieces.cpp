#include "speech/SpeechPieces.h"

#include "speech/WavReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace SpeechPieces {

std::vector<float> frameLoudness(WavReader& reader)
{
    std::vector<float> loudness;
    loudness.reserve(static_cast<size_t>(reader.sampleCount() / frameSamples + 1));
    for (;;) {
        const std::vector<int16_t> samples = reader.read(frameSamples * 100);
        if (samples.empty())
            break;
        for (size_t first = 0; first < samples.size(); first += frameSamples) {
            const size_t last = std::min(samples.size(), first + frameSamples);
            double energy = 0;
            for (size_t i = first; i < last; ++i)
                energy += double(samples[i]) * double(samples[i]);
            loudness.push_back(static_cast<float>(10 * std::log10(1 + energy / double(last - first))));
        }
    }
    return loudness;
}

std::vector<bool> quietFrames(const std::vector<float>& loudness)
{
    std::vector<bool> quiet(loudness.size(), false);
    if (loudness.empty())
        return quiet;
    std::vector<float> sorted = loudness;
    const auto at = [&sorted](double fraction) {
        const auto index = static_cast<std::ptrdiff_t>(fraction * double(sorted.size() - 1));
        std::nth_element(sorted.begin(), sorted.begin() + index, sorted.end());
        return sorted[static_cast<size_t>(index)];
    };
    const float floor = at(0.05);
    const float speech = at(0.90);
    // A quarter of the way from the background to the speech: breaths and
    // room noise stay below it, voiced sound does not.
    const float limit = floor + (speech - floor) / 4;
    for (size_t i = 0; i < loudness.size(); ++i)
        quiet[i] = loudness[i] < limit;
    return quiet;
}

QList<Piece> pieces(const std::vector<bool>& quiet, qint64 sampleCount, int pieceFrames)
{
    // The middles of the long pauses, in frames.
    std::vector<qint64> cuts;
    for (size_t i = 0; i < quiet.size();) {
        if (!quiet[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < quiet.size() && quiet[end])
            ++end;
        // A pause at the very start or end has nothing to separate.
        if (end - i >= shortestPauseFrames && i > 0 && end < quiet.size())
            cuts.push_back(static_cast<qint64>((i + end) / 2));
        i = end;
    }

    QList<Piece> result;
    const qint64 totalFrames = (sampleCount + frameSamples - 1) / frameSamples;
    const qint64 wanted = std::max(1, pieceFrames);
    qint64 start = 0;
    auto next = cuts.cbegin();
    for (;;) {
        // The cut nearest to the wanted length, but never making a piece
        // shorter than half of it on either side.
        const qint64 shortest = start + wanted / 2;
        while (next != cuts.cend() && *next < shortest)
            ++next;
        std::optional<qint64> chosen;
        for (auto candidate = next; candidate != cuts.cend(); ++candidate) {
            if (totalFrames - *candidate < wanted / 2)
                break;
            if (!chosen || std::abs(*candidate - (start + wanted)) < std::abs(*chosen - (start + wanted)))
                chosen = *candidate;
            if (*candidate >= start + wanted)
                break;
        }
        if (!chosen)
            break;
        result.append(Piece{start * frameSamples, *chosen * frameSamples});
        start = *chosen;
    }
    result.append(Piece{start * frameSamples, sampleCount});
    return result;
}

} // namespace SpeechPieces
