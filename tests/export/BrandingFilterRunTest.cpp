/*
 * Checks, with a real ffmpeg process, that the filter chain built by BrandingFilter::chain draws
 * the channel name and logo where BrandingLayout places them, and that an export through
 * BrandingStage and ExportEngine does the same. The helper run feeds a grey lavfi source (and
 * optionally a logo as input 1) through the chain's statements, writes every frame as a numbered
 * PNG in a temporary folder and reads them back. inkBox reduces a frame to the bounding box of
 * pixels that pass a colour test: white for the name, red for the logo. The tests compare those
 * boxes with the layout's margins, text top and logo height, and with the width Qt measures for
 * the same text in the same font file. The export tests take the first frame of the output with
 * ffmpeg and check it in the same way.
 */
#include "TestSupport.h"
#include "core/branding/BrandingFilter.h"
#include "export/BrandingFont.h"
#include "core/export/BrandingStage.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "core/export/ExportFileError.h"
#include "kit/BinaryManager.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int frameWidth = 720;
constexpr int frameHeight = 1280;
// This must match the c=0x303030 colour in run's lavfi source, because the background check
// compares each sampled pixel against it.
const QColor background(0x30, 0x30, 0x30);

// Returns the path so that the call can be nested in an argument list. A failed open is recorded
// as a test failure, but the path is still returned.
QString writeText(const QString& path, const QString& text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

// Runs the statements as the whole graph over `seconds` of a plain grey
// picture at 4 frames a second (plus the logo as input 1), with the font
// table's environment, and gives the frames.
QList<QImage> run(const QStringList& statements, const QTemporaryDir& dir, double seconds = 0.25,
                  const QString& logo = QString())
{
    const auto ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    // Without ffmpeg the test records a failure and returns no frames, so the callers' frame-count
    // assertions fail instead of crashing.
    if (!ffmpeg) {
        ADD_FAILURE() << "no ffmpeg";
        return {};
    }
    // The source runs at 4 frames a second for `seconds`. The default of 0.25 s gives one frame,
    // and 1 s gives four.
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=c=0x303030:s=%1x%2:r=4:d=%3")
                              .arg(frameWidth)
                              .arg(frameHeight)
                              .arg(seconds)};
    if (!logo.isEmpty())
        arguments << QStringLiteral("-i") << logo;
    const QString pattern = dir.filePath(QStringLiteral("frame-%d.png"));
    // All statements become one filtergraph joined by ';', and only the pad labelled [out] is
    // mapped. The chain must therefore be given "out" as its output label. With -start_number 0
    // the first file is frame-0.png, which is where the read loop starts.
    arguments << QStringLiteral("-filter_complex") << statements.join(QLatin1Char(';')) << QStringLiteral("-map")
              << QStringLiteral("[out]") << QStringLiteral("-start_number") << QStringLiteral("0") << pattern;
    // The time limit is 60000 ms. FontTable::environment() is passed to ffmpeg as its environment.
    const ProcessResult result = ChildProcess::run(*ffmpeg, arguments, 60000, FontTable::environment());
    // On failure, ffmpeg's standard error and the whole graph are both printed, so the failing
    // statement can be seen.
    EXPECT_TRUE(result.succeeded()) << result.standardError.toStdString() << "\n"
                                    << statements.join(QLatin1Char(';')).toStdString();
    QList<QImage> frames;
    // Frames are read by index until the first missing file, so the count is whatever ffmpeg
    // wrote. Converting to RGB32 gives every frame the same opaque format before pixelColor is
    // used.
    for (int index = 0;; ++index) {
        const QImage frame(dir.filePath(QStringLiteral("frame-%1.png").arg(index)));
        if (frame.isNull())
            break;
        frames << frame.convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// True as soon as any single channel is off by more than the tolerance. For example, red 0x30+5
// against 0x30 with tolerance 4 differs.
bool differs(QColor colour, QColor from, int tolerance)
{
    return std::abs(colour.red() - from.red()) > tolerance || std::abs(colour.green() - from.green()) > tolerance
           || std::abs(colour.blue() - from.blue()) > tolerance;
}

// The bounding box of the pixels that pass the test; empty when none does.
QRect inkBox(const QImage& frame, const std::function<bool(QColor)>& ink)
{
    // A default QRect is null, so uniting it with the first matching 1×1 pixel yields exactly that
    // pixel. Every pixel is visited, which is 921,600 tests for a 720×1280 frame.
    QRect box;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (ink(frame.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

bool isWhite(QColor colour)
{
    // The background's 0x30 (48) in every channel fails this test and isRed alike, so only drawn
    // ink is counted.
    return colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
}

bool isRed(QColor colour)
{
    return colour.red() > 180 && colour.green() < 80 && colour.blue() < 80;
}

// The width of the text's ink in the font file at that pixel size, drawn by Qt.
double inkWidth(const QString& text, const QString& fontFile, double pixelSize)
{
    // The font file is registered again on each call, and its first family is used.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    EXPECT_GE(id, 0) << fontFile.toStdString();
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    // The style name is taken from the file itself, so the same face is chosen when the family has
    // several. The pixel size is truncated to an int.
    font.setStyleName(QRawFont(fontFile, pixelSize).styleName());
    font.setPixelSize(int(pixelSize));
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    // This is the bounding box of the glyph outlines, so it measures ink rather than advance
    // width, which is what inkBox sees in the frame.
    return path.boundingRect().width();
}

} // namespace

// Both the raw font file and BrandingFont::font(40) must resolve to the family and style that
// FontTable records under BrandingFont::postScriptName. This makes the export and the on-screen
// overlay use the same face.
TEST(BrandingFont, ExportAndOverlayDrawWithTheFontTablesFace)
{
    const QString file = BrandingFont::file();
    ASSERT_FALSE(file.isEmpty());
    const std::optional<FontFace> face = FontTable::face(BrandingFont::postScriptName);
    ASSERT_TRUE(face);
    const QRawFont fromFile(file, 40);
    EXPECT_EQ(fromFile.familyName(), face->family);
    EXPECT_EQ(fromFile.styleName(), face->style);
    const QRawFont onScreen = QRawFont::fromFont(BrandingFont::font(40));
    EXPECT_EQ(onScreen.familyName(), face->family);
    EXPECT_EQ(onScreen.styleName(), face->style);
}

TEST(BrandingFilterRun, TheNameIsDrawnAsWrittenWhereTheLayoutPutsIt)
{
    using P = Branding::Position;
    struct Case {
        const char* name;
        P position;
    };
    const BrandingLayout layout(frameWidth, frameHeight);
    const QString font = BrandingFont::file();
    // The names hold characters that ffmpeg's filter syntax and text expansion treat specially: %,
    // a backslash, %{pts}, colons, quotes, brackets and a semicolon. If any of them were expanded
    // or swallowed, the width check below would fail.
    for (const Case& c : {Case{"100% Real", P::bottomCenter}, Case{R"(a\b %{pts})", P::topLeading},
                          Case{"@me: 'quoted', [x]; y", P::bottomTrailing}}) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Branding branding;
        branding.position = c.position;
        const QString textFile = writeText(dir.filePath(QStringLiteral("branding.txt")), name);
        // The chain reads input "0:v" and writes "out", which run maps. It gets no logo input, the
        // name through a text file, and a start time of 0.
        const QList<QImage> frames = run(BrandingFilter::chain(branding, layout, QStringLiteral("0:v"),
                                                               QStringLiteral("out"), std::nullopt, textFile, font, 0),
                                         dir);
        // 0.25 s at 4 frames a second gives exactly one frame.
        ASSERT_EQ(frames.size(), 1);
        const QImage& frame = frames.first();

        const QRect ink = inkBox(frame, isWhite);
        ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
        // The second argument is false here because no logo is drawn. The logo tests pass true.
        const double top = layout.textTop(c.position, false);
        EXPECT_GE(ink.top(), top);
        EXPECT_LE(ink.bottom(), top + layout.textHeight());
        // Whole-pixel glyph advances in ffmpeg: a pixel or so every dozen letters.
        const double expected = inkWidth(name, font, layout.fontSize);
        // The tolerance is the larger of 3 px and 1.5 %. For example, an expected width of 200 px
        // allows 3 px, and 400 px allows 6 px.
        EXPECT_NEAR(ink.width(), expected, std::max(3.0, expected * 0.015)) << "drawn other than written";
        // A leading name has its left edge at the margin. A centred name has its middle at 360. A
        // trailing name has its right edge at width minus margin, and QRect::right() is inclusive,
        // hence the +1.
        switch (BrandingPositions::column(c.position)) {
        case BrandingPositions::Column::leading:
            EXPECT_NEAR(ink.left(), layout.margin, 5);
            break;
        case BrandingPositions::Column::centred:
            EXPECT_NEAR(ink.center().x(), frameWidth / 2.0, 3);
            break;
        case BrandingPositions::Column::trailing:
            EXPECT_NEAR(ink.right() + 1, frameWidth - layout.margin, 5);
            break;
        }

        // Outside the name and its outline the picture is the background.
        const QRect drawn = ink.adjusted(-6, -6, 6, 6);
        int changed = 0;
        for (int y = 0; y < frame.height(); y += 2) {
            for (int x = 0; x < frame.width(); x += 2) {
                if (!drawn.contains(x, y) && differs(frame.pixelColor(x, y), background, 4))
                    ++changed;
            }
        }
        EXPECT_EQ(changed, 0);
    }
}

TEST(BrandingFilterRun, FilesInFoldersWithQuotesColonsAndSpacesWork)
{
    QTemporaryDir dir;
    // The folder name holds an apostrophe, a colon, brackets, a comma, a semicolon, a backslash
    // and leading and trailing spaces. The font and text file names add a comma, quotes and a
    // colon. The chain must carry all of these paths to ffmpeg intact.
    const QString folder = dir.filePath(QStringLiteral(" it's: [a], b; c\\d "));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString font = folder + QStringLiteral("/font, 'bold'.ttf");
    ASSERT_TRUE(QFile::copy(BrandingFont::file(), font));
    const QString textFile = writeText(folder + QStringLiteral("/name: x.txt"), QStringLiteral("@me"));

    const BrandingLayout layout(frameWidth, frameHeight);
    const QList<QImage> frames = run(BrandingFilter::chain(Branding(), layout, QStringLiteral("0:v"),
                                                           QStringLiteral("out"), std::nullopt, textFile, font, 0),
                                     dir);
    ASSERT_EQ(frames.size(), 1);
    const QRect ink = inkBox(frames.first(), isWhite);
    ASSERT_FALSE(ink.isEmpty());
    // A font that failed to load, or a wrong text, would change this width beyond 3 px. A graph
    // ffmpeg rejected is already caught inside run.
    EXPECT_NEAR(ink.width(), inkWidth(QStringLiteral("@me"), font, layout.fontSize), 3);
}

TEST(BrandingFilterRun, TheStoredLogoAndTheNameAppearFromTheStartTime)
{
    QTemporaryDir dir;
    QImage picture(800, 400, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString source = dir.filePath(QStringLiteral("logo-source.png"));
    ASSERT_TRUE(picture.save(source));
    // The store keeps its files under "library". The logo is stored first, so that setBranding can
    // reuse the stored file name the store just chose.
    BrandingStore store(dir.filePath(QStringLiteral("library")));
    store.setLogo(QUrl::fromLocalFile(source));
    store.setBranding(Branding(true, QStringLiteral("@me"), store.branding().logoFileName,
                               Branding::Position::bottomCenter, 0.5));
    const std::optional<BrandingRender> render = store.render();
    // A render must exist and carry the stored logo's URL, which becomes ffmpeg input 1 below.
    ASSERT_TRUE(render && render->logoURL);

    const BrandingLayout layout(frameWidth, frameHeight);
    const double start = render->branding.startTime(1); // 0.5 s of 1 s
    // The trimmed name is written, as BrandingStage does for an export.
    const QString textFile = writeText(dir.filePath(QStringLiteral("branding.txt")), render->branding.trimmedText());
    const QList<QImage> frames =
        run(BrandingFilter::chain(render->branding, layout, QStringLiteral("0:v"), QStringLiteral("out"),
                                  QStringLiteral("1:v"), textFile, BrandingFont::file(), start),
            dir, 1, render->logoURL->toLocalFile());
    // A 1 s source at 4 frames a second gives frames at 0, 0.25, 0.5 and 0.75 s. With the start at
    // 0.5 s, frames 0 and 1 must be bare and frames 2 and 3 branded.
    ASSERT_EQ(frames.size(), 4); // at 0, 0.25, 0.5 and 0.75 s

    for (int index : {0, 1}) {
        EXPECT_TRUE(inkBox(frames[index], isRed).isEmpty()) << index;
        EXPECT_TRUE(inkBox(frames[index], isWhite).isEmpty()) << index;
    }
    for (int index : {2, 3}) {
        SCOPED_TRACE(index);
        // The logo: 115 high, 230 wide, centred, its top at the block's top.
        const QRect logo = inkBox(frames[index], isRed);
        const double top = layout.blockTop(Branding::Position::bottomCenter, true, true);
        EXPECT_NEAR(logo.top(), top, 1);
        EXPECT_NEAR(logo.height(), layout.logoHeight, 2);
        // The 800×400 source is 2:1, so the drawn logo keeps that ratio: twice as wide as it is
        // high.
        EXPECT_NEAR(logo.width(), 2 * layout.logoHeight, 2);
        EXPECT_NEAR(logo.center().x(), frameWidth / 2.0, 2);
        // The name below it.
        const QRect name = inkBox(frames[index], isWhite);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_GE(name.top(), layout.textTop(Branding::Position::bottomCenter, true));
        // The name lies below the logo's text top and stays above the bottom margin.
        EXPECT_LE(name.bottom(), frameHeight - layout.margin);
    }
}

TEST(BrandingStage, TheNameFileHoldsTheTrimmedNameOrIsNotWritten)
{
    QTemporaryDir dir;
    Branding branding;
    branding.text = QStringLiteral("  ");
    // A name of spaces only gives no path and leaves no file behind.
    EXPECT_FALSE(BrandingStage::writeText(branding, dir.path()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("branding.txt"))));

    // Leading and trailing whitespace, including the newline, is trimmed. The check mark tests
    // that non-ASCII text survives the UTF-8 round trip.
    branding.text = QStringLiteral(" 100% Real ✓\n");
    const std::optional<QString> path = BrandingStage::writeText(branding, dir.path());
    ASSERT_TRUE(path);
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("100% Real ✓"));

    // A folder that does not exist raises ExportFileError instead of returning an empty result.
    EXPECT_THROW(BrandingStage::writeText(branding, dir.filePath(QStringLiteral("missing/folder"))),
                 ExportFileError);
}

TEST(BrandingStage, AnExportDrawsTheStoredBranding)
{
    QTemporaryDir dir;
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString source = dir.filePath(QStringLiteral("logo-source.png"));
    ASSERT_TRUE(picture.save(source));
    BrandingStore store(dir.filePath(QStringLiteral("library")));
    store.setLogo(QUrl::fromLocalFile(source));
    store.setBranding(
        Branding(true, QStringLiteral("100% Real"), store.branding().logoFileName, Branding::Position::topLeading, 0));
    const std::optional<BrandingRender> render = store.render();
    ASSERT_TRUE(render);

    // A 1 s, 360×640, 10 frames-a-second H.264 clip in the same grey serves as the export's
    // source.
    const QString clipFile = TestSupport::makeMedia(
        QStringLiteral("branding-grey.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x303030:s=360x640:r=10:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")});
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("Grey");
    clip.fileURL = QUrl::fromLocalFile(clipFile);
    clip.duration = 1;
    clip.naturalSize = QSizeF(360, 640);

    QString workFolder;
    // The engine calls this with its context during the export. It records the work folder for the
    // check afterwards and adds the branding stage for the stored render.
    const auto stages = [&](const ExportStageContext& context) {
        workFolder = context.workFolder;
        ExportStages result;
        BrandingStage::addTo(result, *render, context.sourceSize, context.duration, context.workFolder,
                             BrandingFont::file());
        return result;
    };
    ExportEngine engine;
    // outPoint 1 exports the whole 1 s clip.
    const QFuture<QString> done = engine.start(ClipExportRequest{.source = clip.exportSource(), .outPoint = 1}, stages)->result();
    ASSERT_TRUE(TestSupport::waitFor(done));
    QString output;
    // done.result() rethrows a failed export's error. Catching AppError turns it into a test
    // failure with its description.
    try {
        output = done.result();
    } catch (const AppError& error) {
        FAIL() << error.errorDescription().toStdString();
    }
    // Only the result is left in the work folder: the name's file is gone.
    EXPECT_EQ(QDir(workFolder).entryList(QDir::Files), QStringList{QFileInfo(output).fileName()});

    QTemporaryDir frames;
    const QString still = frames.filePath(QStringLiteral("still.png"));
    // Only the first frame is taken. The branding starts at 0, so it must already show.
    ASSERT_EQ(TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), output,
                                       QStringLiteral("-frames:v"), QStringLiteral("1"), still}),
              0);
    const QImage frame = QImage(still).convertToFormat(QImage::Format_RGB32);
    const BrandingLayout layout(360, 640);
    const QRect logo = inkBox(frame, isRed);
    ASSERT_FALSE(logo.isEmpty());
    // The logo sits at the top-left margin, and the name starts at or below the text top, with 1
    // px slack.
    EXPECT_NEAR(logo.left(), layout.margin, 2);
    EXPECT_NEAR(logo.top(), layout.margin, 2);
    EXPECT_NEAR(logo.height(), layout.logoHeight, 3);
    const QRect name = inkBox(frame, isWhite);
    ASSERT_FALSE(name.isEmpty()) << "the name is missing";
    EXPECT_GE(name.top(), layout.textTop(Branding::Position::topLeading, true) - 1);
}
// A channel name far wider than the frame is drawn smaller, inside the margins.
TEST(BrandingStage, ALongNameStaysBetweenTheMargins)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("The Extremely Long Channel Name Of Somebody Who Talks A Lot");
    const QString clipFile = TestSupport::makeMedia(
        QStringLiteral("branding-grey-wide.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x303030:s=540x960:r=10:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("Grey");
    clip.fileURL = QUrl::fromLocalFile(clipFile);
    clip.duration = 1;
    clip.naturalSize = QSizeF(540, 960);
    // Each position gets its own engine and its own export of the 540×960 clip.
    for (const Branding::Position position :
         {Branding::Position::bottomCenter, Branding::Position::topLeading, Branding::Position::bottomTrailing}) {
        SCOPED_TRACE(BrandingPositions::rawValue(position).toStdString());
        // There is no logo, and the render goes in through the request's branding field, with no
        // stages callback.
        const BrandingRender render{Branding(true, name, std::nullopt, position, 0), std::nullopt};
        ExportEngine engine;
        const QFuture<QString> done = engine.start(ClipExportRequest{.source = clip.exportSource(), .outPoint = 1, .branding = render})->result();
        ASSERT_TRUE(TestSupport::waitFor(done));
        QString output;
        try {
            output = done.result();
        } catch (const AppError& error) {
            FAIL() << error.errorDescription().toStdString();
        }
        const QString still = dir.filePath(QStringLiteral("still.png"));
        // -y lets ffmpeg overwrite the still left by the previous position.
        ASSERT_EQ(TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-i"), output, QStringLiteral("-frames:v"),
                                           QStringLiteral("1"), still}),
                  0);
        const QImage frame = QImage(still).convertToFormat(QImage::Format_RGB32);
        const BrandingLayout layout(540, 960);
        const QRect ink = inkBox(frame, isWhite);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), layout.margin - 2);
        EXPECT_LE(ink.right() + 1, 540 - layout.margin + 2);
        // Brought down, not to a speck: it still spans most of the room.
        EXPECT_GT(ink.width(), (540 - 2 * layout.margin) * 0.8);
        QFile::remove(output);
    }
}

