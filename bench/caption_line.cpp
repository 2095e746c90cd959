// Speed of drawing captions on screen: one caption line over a preview-sized
// picture in each kind of drawing, and the whole look gallery. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_caption_line
#include "BenchSupport.h"
#include "captions/CaptionLineView.h"
#include "captions/CaptionLookGallery.h"
#include "core/captions/CaptionMetrics.h"
#include "captions/CaptionStyleBinding.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller set one; this must be done before the
    // application object exists.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    // A 2 s cue made of three timed words, the last of which runs from 0.9 s to 2.0 s.
    const CaptionCue cue{0, 2, {{"SO", 0, 0.4}, {"MUCH", 0.4, 0.9}, {"FUN", 0.9, 2.0}}};
    QImage picture(540, 960, QImage::Format_ARGB32_Premultiplied);
    struct Kind {
        const char* name;
        CaptionStyle::Look look;
        CaptionStyle::Animation animation;
    };
    for (const Kind& kind : {Kind{"one outlined text", CaptionStyle::Look::bold, CaptionStyle::Animation::none},
                             Kind{"words on a block, popping", CaptionStyle::Look::block, CaptionStyle::Animation::pop},
                             Kind{"words on a panel", CaptionStyle::Look::boxed, CaptionStyle::Animation::none}}) {
        CaptionStyle style;
        style.look = kind.look;
        style.animation = kind.animation;
        // The metrics are for the full 1080 × 1920 frame, while the picture is 540 × 960 and the
        // view draws at scale 0.5.
        const CaptionMetrics metrics(style, 1080, 1920);
        // Over 300 frames the time steps through 0 to 1.98 s in 0.02 s steps and wraps every 100
        // frames, so the active word changes as it would in playback.
        const double ms = millisecondsPer(300, [&](int i) {
            const double time = 2.0 * (i % 100) / 100;
            // The picture is refilled on every frame so drawings do not pile up; the painter is
            // created for each frame and ends with the lambda.
            picture.fill(Qt::darkGray);
            QPainter painter(&picture);
            CaptionLineView(cue, cue.activeWordIndex(time), style, metrics, 0.5, time)
                .paint(painter, QPointF(270, 700));
        });
        std::printf("caption line, %s, at half size: %.2f ms a frame\n", kind.name, ms);
    }

    CaptionStyleBinding binding;
    CaptionLookGallery gallery(&binding);
    // The height comes from heightForWidth(340), so every tile fits in the rendered image.
    gallery.resize(340, gallery.heightForWidth(340));
    QImage image(gallery.size(), QImage::Format_ARGB32_Premultiplied);
    const double galleryMs = millisecondsPer(50, [&](int) { gallery.render(&image); });
    std::printf("look gallery of %zu tiles: %.2f ms a repaint\n", size_t(gallery.tiles().size()), galleryMs);
    return 0;
}
