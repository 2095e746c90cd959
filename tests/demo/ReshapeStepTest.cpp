// The tour's reshaping step run for real: Quick Cut through the coordinator,
// the real face search, four real ffmpeg exports and the live renderer's
// still pictures, on a small moving picture with a face in it.
#include "ReframeMedia.h"
#include "TestSupport.h"
#include "demo/DemoRun.h"
#include "demo/ReshapeStep.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int sourceWidth = 1280;
constexpr int sourceHeight = 720;

// Nine seconds of moving colour bars with the face photograph on the right,
// well away from the lower left corner where the step puts the face box.
QString streamClip()
{
    return TestSupport::makeMedia(
        QStringLiteral("reshape-stream.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=9").arg(sourceWidth).arg(sourceHeight),
         QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), ReframeMedia::facePhotoPath(),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=9"), QStringLiteral("-filter_complex"),
         QStringLiteral("[1:v]scale=360:360[photo];[0:v][photo]overlay=820:120,format=yuv420p[out]"),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-map"), QStringLiteral("2:a"),
         QStringLiteral("-t"), QStringLiteral("9"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac")});
}

QSize videoSize(const QJsonObject& probe)
{
    for (const QJsonValue& stream : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            return QSize(object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
    }
    return {};
}

// The movie's frame at a time, as ffmpeg decodes it.
QImage movieFrame(const QString& movie, double seconds, const QString& picture)
{
    const int code = TestSupport::runProgram(
        QStringLiteral("ffmpeg"), {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                   QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-i"),
                                   movie, QStringLiteral("-frames:v"), QStringLiteral("1"), picture});
    return code == 0 ? QImage(picture) : QImage();
}

// The mean difference of two pictures of one size, per channel (0 … 255),
// over a coarse grid of small averaged cells, so that scaling filters and
// the codec's loss count for little and a misplaced crop for much.
double meanDifference(const QImage& a, const QImage& b)
{
    const QSize cells(54, 96);
    const QImage small_a = a.convertToFormat(QImage::Format_RGB32).scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small_b = b.convertToFormat(QImage::Format_RGB32).scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < cells.height(); ++y) {
        for (int x = 0; x < cells.width(); ++x) {
            const QColor p = small_a.pixelColor(x, y);
            const QColor q = small_b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    }
    return sum / (3.0 * cells.width() * cells.height());
}

TEST(ReshapeStep, PicturesAndExportsOfTheFourFramingsAgree)
{
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("prefs.json")));
    AppCoordinator coordinator(&preferences, home.filePath(QStringLiteral("library")));
    const QString demo = home.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(demo));

    const QString source = streamClip();
    ASSERT_FALSE(source.isEmpty());
    const QFuture<MediaClip> adopted = coordinator.library()->adopt(source, QStringLiteral("Demo Stream"));
    ASSERT_TRUE(TestSupport::waitFor(adopted));
    const MediaClip clip = adopted.result();

    // Follow the Quick Cut window the step opens: whether its quiet face
    // search ran, and the framing it shows when the split picture is taken.
    QPointer<QuickCutModel> model;
    bool searched = false;
    QObject::connect(&coordinator, &AppCoordinator::windowsChanged, &coordinator, [&] {
        auto* controller = coordinator.automation().quickCut();
        if (!controller || model == controller->model())
            return;
        model = controller->model();
        QObject::connect(model, &QuickCutModel::isFindingFaceChanged, model, [&](bool finding) {
            searched = searched || finding;
        });
    });

    const qint64 logStart = TestSupport::logSize();
    DemoRun run(&coordinator, demo, DemoEnvironment());
    QFuture<void> step = DemoDriver::reshape(run, clip, QSize(sourceWidth, sourceHeight));

    const QString splitPicture = QDir(demo).filePath(QStringLiteral("21-quickcut-split.png"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(splitPicture) || step.isFinished(); }, 120000));
    ASSERT_TRUE(model);
    EXPECT_TRUE(searched) << "the split framing starts the quiet face search";
    // The corner box: 480 × 360 pixels, 40 px in from the lower left corner.
    EXPECT_EQ(model->reframe().style, Reframe::Style::split);
    EXPECT_NEAR(model->reframe().face.centerX, 280.0 / sourceWidth, 1e-9) << "the found face must not move it";
    EXPECT_NEAR(model->reframe().face.centerY, (sourceHeight - 220.0) / sourceHeight, 1e-9);

    ASSERT_TRUE(TestSupport::waitFor(step, 300000));
    try {
        step.waitForFinished();
    } catch (const AppError& error) {
        FAIL() << error.errorDescription().toStdString();
    }
    EXPECT_FALSE(coordinator.quickCutWindow()) << "the step closes Quick Cut";
    EXPECT_EQ(coordinator.exporter()->phase().kind(), ExportPhase::Kind::idle);

    const QString log = TestSupport::logSince(logStart);
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] reshape: plan Optional(1080)xOptional(1920), preview ready true, "
                                            "preview size (1080.0, 1920.0)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] result pane sync: after seek 5.00/5.00, playing ")));
    EXPECT_TRUE(log.contains(QStringLiteral("item ready error none")));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] reshape: exported split, fill, blur, square")));

    for (const QString& name : {QStringLiteral("21-quickcut-split.png"), QStringLiteral("21b-quickcut-saved.png")})
        EXPECT_FALSE(QImage(QDir(demo).filePath(name)).isNull()) << name.toStdString();

    const struct {
        const char* name;
        QSize size;
        bool still;
    } movies[] = {
        {"split", QSize(1080, 1920), true},
        {"fill", QSize(1080, 1920), true},
        {"blur", QSize(1080, 1920), true},
        {"square", QSize(1080, 1080), false},
    };
    for (const auto& movie : movies) {
        SCOPED_TRACE(movie.name);
        const QString path = QDir(demo).filePath(QStringLiteral("22-reshape-%1.mp4").arg(QLatin1String(movie.name)));
        const QJsonObject probe = TestSupport::probe(path);
        EXPECT_EQ(videoSize(probe), movie.size);
        EXPECT_NEAR(TestSupport::probeDuration(path), 6.0, 0.1) << "2.0 s to 8.0 s, exact";
        const QString stillPath = QDir(demo).filePath(QStringLiteral("23-preview-%1.png").arg(QLatin1String(movie.name)));
        if (!movie.still) {
            EXPECT_FALSE(QFile::exists(stillPath));
            continue;
        }
        // The live renderer's picture of the source at 5.0 s against the
        // export's frame of the same moment (3.0 s into the selection).
        const QImage preview(stillPath);
        const QImage exported = movieFrame(path, 3.0, home.filePath(QStringLiteral("%1.png").arg(QLatin1String(movie.name))));
        ASSERT_FALSE(preview.isNull());
        ASSERT_FALSE(exported.isNull());
        EXPECT_EQ(preview.size(), movie.size);
        // A crop off by a panel differs by around 80; the two blurs by about 5.
        EXPECT_LT(meanDifference(preview, exported), 10.0);
    }
}

} // namespace
