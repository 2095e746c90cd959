// Speed of the caption cues that the pictures ask for on every redraw: the
// caption controller's and the sequence captions' remembered cues against
// building them afresh. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_caption_cues
#include "captions/CaptionController.h"
#include "captions/SequenceCaptions.h"
#include "core/captions/TranscriptStore.h"
#include "library/ClipLibrary.h"
#include "library/MediaClip.h"
#include "kit/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    preferences.setValue(Preferences::censorExtra, QStringLiteral("heck, darn; gosh"));

    // Ten minutes of speech: 1,600 words.
    QList<TranscriptWord> words;
    for (int i = 0; i < 1600; ++i)
        words.append({i % 7 == 6 ? QStringLiteral("well.") : QStringLiteral("word"), i * 0.375, i * 0.375 + 0.3, 0.9});
    const Transcript transcript = Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 600, words);

    // A library folder of its own, named in the environment so that no cache of the user's is touched.
    qputenv("TRIMORA_LIBRARY_DIR", QFile::encodeName(folder.filePath(QStringLiteral("Library"))));
    ClipLibrary library(folder.filePath(QStringLiteral("Library")));
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.fileURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.mp4")));
    clip.duration = 600;
    clip.hasAudio = true;
    const QString media = library.store().mediaDirectory(clip.id);
    TranscriptStore().save(transcript, media);

    CaptionController controller(&preferences);
    controller.load(clip, media);
    const QSizeF frame(1080, 1920);
    const double hit = microsecondsPer(2000, [&](int) { (void)controller.cues(100, 160, frame); });
    const double miss = microsecondsPer(200, [&](int i) { (void)controller.cues(100, 160 + i * 1e-3, frame); });
    std::printf("one clip, 60 s of a 10-minute transcript: remembered %.1f us, built %.1f us\n", hit, miss);

    // A sequence of twenty 30 s pieces of that source.
    SequenceCaptions captions(&library, &preferences);
    QList<TimelineClip> pieces;
    for (int i = 0; i < 20; ++i)
        pieces.append({QUuid::createUuid(), clip.id, i * 30.0, i * 30.0 + 30, std::nullopt});
    const CaptionStyle style;
    const double seqHit = microsecondsPer(2000, [&](int) { (void)captions.cues(pieces, style, frame); });
    const double seqMiss = microsecondsPer(100, [&](int i) {
        QList<TimelineClip> changed = pieces;
        changed.last().outPoint += i * 1e-3 + 1e-3;
        (void)captions.cues(changed, style, frame);
    });
    std::printf("sequence of 20 pieces: remembered %.1f us, built %.1f us\n", seqHit, seqMiss);
    return 0;
}
