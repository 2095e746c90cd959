/*
 * Reads the downloader's JSON description of one video into VideoDetails. parse needs an object
 * with a string title and throws ParseError otherwise. Every other field is optional, and
 * malformed entries are skipped rather than fatal. From the formats it picks the storyboard with
 * the widest tiles and a preview stream. Every address taken from the JSON must be http or https
 * with a host.
 */
#include "core/downloads/VideoDetails.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> number(const QJsonValue& value)
{
    // The JSON reader turns out-of-range numbers into infinities; no field
    // here means anything with them.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> text(const QJsonValue& value)
{
    // A value of any other type, null included, counts as absent.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An array whose elements are all objects; anything else counts as empty.
QList<QJsonObject> objects(const QJsonValue& value)
{
    QList<QJsonObject> result;
    if (!value.isArray())
        return result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        // One element that is not an object empties the whole result, not just that element.
        if (!element.isObject())
            return {};
        result.append(element.toObject());
    }
    return result;
}

// Addresses from the details are fetched or played by us; only web addresses
// with a host are taken, never file: or other schemes.
bool isWebAddress(const QString& address, QUrl* parsed = nullptr)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative address, an address with no host, or a scheme such as ftp is refused. The scheme
    // test ignores case.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (parsed)
        *parsed = url;
    return true;
}

// A whole number of the grid, fraction dropped; nothing when out of range.
std::optional<qint64> wholeNumber(double value)
{
    // The bound stays below the largest qint64 (about 9.22e18), so the cast cannot overflow. 4.9
    // becomes 4 and −4.9 becomes −4.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

std::optional<Storyboard> storyboardCandidate(const QJsonObject& format)
{
    const auto formatId = text(format.value(QLatin1String("format_id")));
    // Only formats whose id starts with "sb" are storyboards; playable refuses those same formats.
    if (!formatId || !formatId->startsWith(QLatin1String("sb")))
        return std::nullopt;
    const auto width = number(format.value(QLatin1String("width")));
    const auto height = number(format.value(QLatin1String("height")));
    const auto rows = number(format.value(QLatin1String("rows")));
    const auto columns = number(format.value(QLatin1String("columns")));
    const auto fps = number(format.value(QLatin1String("fps")));
    // Only the rate must be positive here. A zero or negative grid is accepted, and
    // Storyboard::tile later gives nothing for it.
    if (!width || !height || !rows || !columns || !fps || !(*fps > 0))
        return std::nullopt;
    // A missing fragments list refuses the format. A list with a non-object entry reads as empty
    // and is refused below for having no sheets.
    if (!format.value(QLatin1String("fragments")).isArray())
        return std::nullopt;

    Storyboard storyboard;
    for (const QJsonObject& fragment : objects(format.value(QLatin1String("fragments")))) {
        const auto url = text(fragment.value(QLatin1String("url")));
        const auto duration = number(fragment.value(QLatin1String("duration")));
        // A sheet covers a stretch of time; a negative one means nothing.
        if (!url || !duration || *duration < 0 || !isWebAddress(*url))
            continue;
        // Fragments are checked one at a time, so the sheets keep the usable entries in their
        // listed order.
        storyboard.sheets.append({*url, *duration});
    }
    if (storyboard.sheets.isEmpty())
        return std::nullopt;

    const auto wholeColumns = wholeNumber(*columns);
    const auto wholeRows = wholeNumber(*rows);
    const auto wholeWidth = wholeNumber(*width);
    const auto wholeHeight = wholeNumber(*height);
    if (!wholeColumns || !wholeRows || !wholeWidth || !wholeHeight)
        return std::nullopt;
    storyboard.columns = *wholeColumns;
    storyboard.rows = *wholeRows;
    storyboard.tileWidth = *wholeWidth;
    storyboard.tileHeight = *wholeHeight;
    storyboard.framesPerSecond = *fps;
    return storyboard;
}

std::optional<Storyboard> bestStoryboard(const QList<QJsonObject>& formats)
{
    std::optional<Storyboard> best;
    for (const QJsonObject& format : formats) {
        auto candidate = storyboardCandidate(format);
        // Only strictly wider tiles replace the current best, so among equal widths the first
        // format listed is kept.
        if (candidate && (!best || candidate->tileWidth > best->tileWidth))
            best = std::move(candidate);
    }
    return best;
}

struct Playable {
    QString url;
    double height = 0;
};

std::optional<Playable> playable(const QJsonObject& format)
{
    const auto url = text(format.value(QLatin1String("url")));
    QUrl parsed;
    if (!url || !isWebAddress(*url, &parsed))
        return std::nullopt;
    // The suffix is tested on the parsed host, so the path and query of the address play no part.
    if (parsed.host().endsWith(VideoDetails::excludedHostSuffix))
        return std::nullopt;
    const auto protocol = text(format.value(QLatin1String("protocol")));
    static const QStringList protocols = {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("m3u8"),
                                          QStringLiteral("m3u8_native")};
    if (!protocol || !protocols.contains(*protocol))
        return std::nullopt;
    // Only formats that carry both video and sound qualify. A codec field that is missing or not a
    // string does not exclude the format.
    if (text(format.value(QLatin1String("vcodec"))) == QLatin1String("none")
        || text(format.value(QLatin1String("acodec"))) == QLatin1String("none"))
        return std::nullopt;
    const auto formatId = text(format.value(QLatin1String("format_id")));
    if (formatId && formatId->startsWith(QLatin1String("sb")))
        return std::nullopt;
    // A missing height counts as 0, which ranks lowest.
    return Playable{*url, number(format.value(QLatin1String("height"))).value_or(0)};
}

std::optional<QString> choosePreviewURL(const QList<QJsonObject>& formats, const QJsonObject& root)
{
    QList<Playable> candidates;
    for (const QJsonObject& format : formats) {
        if (auto candidate = playable(format))
            candidates.append(*candidate);
    }
    const Playable* chosen = nullptr;
    for (const Playable& candidate : candidates) {
        // The tallest stream no taller than 480 is preferred: for heights 360, 720 and 480, the
        // 480 one is chosen.
        if (candidate.height <= 480 && (!chosen || candidate.height > chosen->height))
            chosen = &candidate;
    }
    if (!chosen) {
        // When every candidate is taller than 480, the shortest is taken; among equal heights the
        // earliest is kept.
        for (const Playable& candidate : candidates) {
            if (!chosen || candidate.height < chosen->height)
                chosen = &candidate;
        }
    }
    if (chosen)
        return chosen->url;
    // When no format is usable, the top-level object itself is tried, with the same tests.
    if (auto own = playable(root))
        return own->url;
    return std::nullopt;
}

} // namespace

VideoDetails VideoDetails::parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Invalid JSON throws, and so does a top-level array or scalar.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ParseError();
    const QJsonObject root = document.object();

    VideoDetails details;
    const auto title = text(root.value(QLatin1String("title")));
    if (!title)
        throw ParseError();
    details.title = *title;

    const QList<QJsonObject> formats = objects(root.value(QLatin1String("formats")));

    // Chapters whose start is not before their end are dropped. A chapter without a string title
    // is named "Chapter".
    for (const QJsonObject& chapter : objects(root.value(QLatin1String("chapters")))) {
        const auto start = number(chapter.value(QLatin1String("start_time")));
        const auto end = number(chapter.value(QLatin1String("end_time")));
        if (!start || !end || !(*start < *end))
            continue;
        details.chapters.append(
            {text(chapter.value(QLatin1String("title"))).value_or(QStringLiteral("Chapter")), *start, *end});
    }
    for (const QJsonObject& heat : objects(root.value(QLatin1String("heatmap")))) {
        const auto start = number(heat.value(QLatin1String("start_time")));
        const auto end = number(heat.value(QLatin1String("end_time")));
        const auto value = number(heat.value(QLatin1String("value")));
        if (!start || !end || !value || !(*start < *end))
            continue;
        // Heat values are clamped into 0…1, so a reported 1.3 becomes 1.
        details.replayHeat.append({*start, *end, std::clamp(*value, 0.0, 1.0)});
    }

    // A duration that is zero, negative, absent or not finite leaves details.duration unset.
    if (const auto duration = number(root.value(QLatin1String("duration"))); duration && *duration > 0)
        details.duration = duration;
    // The uploader key wins whenever it is present. If its value is not a string, the channel is
    // not read and the uploader stays empty.
    if (root.contains(QLatin1String("uploader")))
        details.uploader = text(root.value(QLatin1String("uploader")));
    else
        details.uploader = text(root.value(QLatin1String("channel")));
    details.thumbnailURL = text(root.value(QLatin1String("thumbnail")));

    details.storyboard = bestStoryboard(formats);
    details.previewURL = choosePreviewURL(formats, root);
    return details;
}
