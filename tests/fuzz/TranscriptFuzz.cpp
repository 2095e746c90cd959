// The transcript file of a clip: refused with a transcript error, or read into
// a transcript that is written back and read again the same, also once a new
// listen has been joined to it.
#include "FuzzSupport.h"

#include "captions/TranscriptError.h"
#include "captions/TranscriptMerge.h"
#include "captions/TranscriptStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Transcript transcript;
    try {
        transcript = TranscriptStore::decode(fuzzBytes(data, size));
    } catch (const TranscriptError&) {
        return 0;
    }
    // What was read can be saved again.
    const QByteArray saved = TranscriptStore::encode(transcript);
    const Transcript back = TranscriptStore::decode(saved);
    FUZZ_CHECK(back == transcript);
    FUZZ_CHECK(TranscriptStore::encode(back) == saved);

    // A listen joined to the stored one, and to nothing, is saved and read back too.
    for (const auto& stored : {std::optional<Transcript>(transcript), std::optional<Transcript>()}) {
        const Transcript merged = TranscriptMerge::merged(stored, transcript);
        FUZZ_CHECK(merged.coveredStart <= transcript.coveredStart && merged.coveredEnd >= transcript.coveredEnd);
        FUZZ_CHECK(TranscriptStore::decode(TranscriptStore::encode(merged)) == merged);
    }
    return 0;
}
