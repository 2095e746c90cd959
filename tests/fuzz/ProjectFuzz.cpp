// A saved editor project: refused with a format error, or read into a
// document that is written back and read again the same (its pieces, their
// framing, the caption style and the headline with it).
#include "FuzzSupport.h"

#include "core/sequence/ProjectDocument.h"
#include "core/sequence/SequenceFormatError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProjectDocument document;
    try {
        document = ProjectDocument::decode(fuzzBytes(data, size));
    } catch (const SequenceFormatError&) {
        return 0;
    }
    const QByteArray saved = document.encode();
    const ProjectDocument back = ProjectDocument::decode(saved);
    FUZZ_CHECK(back == document);
    FUZZ_CHECK(back.encode() == saved);
    for (const TimelineClip& clip : document.clips)
        FUZZ_CHECK(clip.trimmedDuration() >= 0);
    return 0;
}
