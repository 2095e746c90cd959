// The transcript file of a clip: refused with a transcript error, or read into
// a transcript that is written back and read again the same, also once a new
// listen has been joined to it; its words make a caption script in which no
// word adds a line or an event of its own.
#include "FuzzSupport.h"

#include "core/captions/CaptionBuilder.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CensorList.h"
#include "core/captions/CensorRule.h"
#include "core/captions/SubtitleWriter.h"
#include "core/captions/TranscriptError.h"
#include "core/captions/TranscriptMerge.h"
#include "core/captions/TranscriptStore.h"

namespace {

void checkCaptionScript(const Transcript& transcript)
{
    CaptionStyle wordByWord;
    wordByWord.look = CaptionStyle::Look::block;
    wordByWord.animation = CaptionStyle::Animation::pop;
    wordByWord.censorsSwearing = true;
    for (const CaptionStyle& style : {CaptionStyle(), wordByWord}) {
        const CaptionMetrics metrics(style, 1080, 1920);
        const QList<CaptionCue> cues = CaptionBuilder::cues(transcript.words, transcript.coveredStart,
                                                            transcript.coveredEnd, 0, metrics,
                                                            style.censorRule(CensorList()));
        const QString script = SubtitleWriter::document(cues, style, metrics, 1.2, std::nullopt,
                                                        [](const QString& text) { return 20.0 * text.size(); });
        const QStringList lines = script.split(QLatin1Char('\n'));
        const qsizetype events = lines.indexOf(QStringLiteral("[Events]"));
        FUZZ_CHECK(events >= 0);
        for (qsizetype i = events + 2; i < lines.size(); ++i)
            FUZZ_CHECK(lines[i].isEmpty() || lines[i].startsWith(QLatin1String("Dialogue: ")));
    }
}

} // namespace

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
    checkCaptionScript(transcript);
    return 0;
}
