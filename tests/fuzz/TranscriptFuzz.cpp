// The transcript file of a clip: refused with a transcript error, or read into
// a transcript that is written back and read again the same.
#include "FuzzSupport.h"

#include "captions/TranscriptError.h"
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
    return 0;
}
