// Cost of the channel branding: storing a large logo, drawing the overlay
// over a preview, and the branding stage in a 1080 × 1920 export against the
// same export without it. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_branding
#include "BenchSupport.h"
#include "core/branding/BrandingFilter.h"
#include "export/BrandingFont.h"
#include "export/BrandingOverlay.h"
#include "export/BrandingStore.h"
#include "kit/BinaryManager.h"
#include "kit/ChildProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Sets the offscreen platform only when the variable is unset, keeping any value the caller
    // chose; this has to happen before the QApplication is made.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // A 4000 × 3000 logo with a soft gradient, stored through the store.
    QImage big(4000, 3000, QImage::Format_ARGB32);
    // Writes each pixel directly: an ARGB32 scanline is a row of 32-bit QRgb values. The colour
    // channels repeat every 256 pixels, and alpha is always 200.
    for (int y = 0; y < big.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgba(x % 256, y % 256, (x + y) % 256, 200);
    }
    const QString source = dir.filePath(QStringLiteral("big.png"));
    big.save(source);
    BrandingStore store(dir.filePath(QStringLiteral("library")));
    // Times five stores of the same saved PNG; the printed label names the work as reading,
    // scaling to 1024 and PNG.
    const double setLogo = millisecondsPer(5, [&](int) { store.setLogo(QUrl::fromLocalFile(source)); });
    std::printf("store a 4000 x 3000 logo (read, scale to 1024, PNG): %.1f ms\n", setLogo);

    // The overlay over a 1080 × 1920 preview 540 points high, logo and name.
    Branding branding(true, QStringLiteral("@snapkeelchannel"), store.branding().logoFileName,
                      Branding::Position::bottomCenter, 0);
    BrandingOverlay overlay;
    // A 1080 × 1920 frame shown 540 points high is 1080 × 540 / 1920 = 303.75 points wide, rounded
    // to 304.
    overlay.resize(304, 540);
    overlay.setVideoSize(QSizeF(1080, 1920));
    overlay.setBranding(branding);
    overlay.setLogo(store.logo());
    QImage canvas(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    // This first render is not timed, so the single logo scaling stays out of the average.
    overlay.render(&canvas); // the first paint scales the logo once
    const double paint = millisecondsPer(200, [&](int) { overlay.render(&canvas); });
    std::printf("overlay paint, 304 x 540 points: %.3f ms\n", paint);

    // The same 5 s 1080 × 1920 export with and without the branding stage.
    const auto ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    // Without an ffmpeg binary no export can be timed, so the bench exits with 1.
    if (!ffmpeg) {
        std::printf("no ffmpeg\n");
        return 1;
    }
    // The branding text goes into a file whose path is handed to the filter chain.
    const QString textFile = dir.filePath(QStringLiteral("branding.txt"));
    QFile text(textFile);
    text.open(QIODevice::WriteOnly);
    text.write(branding.trimmedText().toUtf8());
    text.close();
    const QString logo = store.directory() + QLatin1Char('/') + *store.branding().logoFileName;
    const QString font = BrandingFont::file();
    // Returns the wall-clock milliseconds of one ffmpeg run that encodes a 5 s, 30 fps, 1080 ×
    // 1920 test pattern; the branded run adds the logo as a second input (1:v) and maps the
    // chain's [outv] output.
    const auto exportTime = [&](bool branded) {
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=size=1080x1920:rate=30:duration=5")};
        if (branded) {
            // The chain's statements are joined with ';' into one filter graph that runs from 0:v
            // to outv.
            arguments << QStringLiteral("-i") << logo << QStringLiteral("-filter_complex")
                      << BrandingFilter::chain(branding, BrandingLayout(1080, 1920), QStringLiteral("0:v"),
                                               QStringLiteral("outv"), QStringLiteral("1:v"), textFile, font, 0)
                             .join(QLatin1Char(';'))
                      << QStringLiteral("-map") << QStringLiteral("[outv]");
        }
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("veryfast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
                  << dir.filePath(QStringLiteral("out.mp4"));
        QElapsedTimer timer;
        timer.start();
        const ProcessResult result = ChildProcess::run(*ffmpeg, arguments);
        // A failed run is only reported, and its time still counts in the averages.
        if (!result.succeeded())
            std::printf("ffmpeg failed: %s\n", result.standardError.constData());
        return double(timer.elapsed());
    };
    // One plain run comes first and stays out of the averages.
    exportTime(false); // warm the caches
    double plain = 0;
    double branded = 0;
    // Plain and branded runs alternate three times, and each adds a third of its time, so the sums
    // are means.
    for (int i = 0; i < 3; ++i) {
        plain += exportTime(false) / 3;
        branded += exportTime(true) / 3;
    }
    // Extra cost in percent: 1200 ms branded against 1000 ms plain gives 20.0%.
    std::printf("5 s 1080 x 1920 export: %.0f ms plain, %.0f ms with logo and name (%.1f%% more)\n", plain, branded,
                (branded / plain - 1) * 100);
    return 0;
}
