/*
 * Builds the ffmpeg command of a one-clip trim and the name of its file. The clip is input 0 and
 * the graph's files follow it. The command takes one of three ways: MP3 encoding, a re-encode
 * through the graph, or a stream copy.
 */
#include "core/export/TrimCommand.h"

#include "core/library/TimeFormat.h"

#include <algorithm>

namespace {

QString seconds(double value) { return QString::asprintf("%.3f", value); }

} // namespace

// A copy needs MP4, no precise cut and an empty graph.
bool TrimCommand::mayCopy() const { return format == OutputFormat::mp4 && !precise && graph.isEmpty(); }

// Never true for MP3; for MP4 also true when the source's streams do not fit a copy.
bool TrimCommand::reencodes() const { return format == OutputFormat::mp4 && (!mayCopy() || !copyFitsMp4); }

// At least 0.05 s, so equal or reversed points still give a short output.
double TrimCommand::outputDuration() const { return std::max(outPoint - inPoint, 0.05); }

QStringList TrimCommand::arguments() const
{
    // -ss before -i seeks in the input, while -t after all inputs limits the output's length.
    QStringList list{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                     QStringLiteral("-ss"),          seconds(std::max(inPoint, 0.0)),
                     QStringLiteral("-i"),           clipPath};
    for (const QString& input : graph.inputs)
        list << QStringLiteral("-i") << input;
    list << QStringLiteral("-t") << seconds(outputDuration());

    if (format == OutputFormat::mp3) {
        // -vn drops the picture, and no graph is added, so an MP3 gets no stages or censoring.
        list << QStringLiteral("-vn") << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-q:a")
             << QStringLiteral("2");
    } else if (reencodes()) {
        // With an empty graph nothing is added here, and ffmpeg chooses the streams.
        list += graph.arguments();
        list += videoEncoderArgs;
        list << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k")
             << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    } else {
        // Only the first picture and the sound: subtitle, data and extra
        // picture streams of a source would make the MP4 muxer fail.
        list << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-map") << QStringLiteral("0:a?")
             << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-c") << QStringLiteral("copy")
             << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    }
    list << outputPath;
    return list;
}

namespace TrimNames {

QString fileName(const QString& safeTitle, double inPoint, double outPoint, const std::optional<QSize>& reframedSize,
                 OutputFormat format)
{
    QString name = safeTitle + QStringLiteral(" [") + TimeFormat::clock(inPoint) + QLatin1Char('-')
                   + TimeFormat::clock(outPoint) + QLatin1Char(']');
    // For example, a reframed size of 1080x1920 adds " 1080x1920" before the extension.
    if (reframedSize)
        name += QStringLiteral(" %1x%2").arg(reframedSize->width()).arg(reframedSize->height());
    name += format == OutputFormat::mp4 ? QStringLiteral(".mp4") : QStringLiteral(".mp3");
    // Every colon in the name, the title's included, becomes a point.
    name.replace(QLatin1Char(':'), QLatin1Char('.'));
    return name;
}

} // namespace TrimNames
