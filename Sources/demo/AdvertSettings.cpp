/*
 * Parses the advertisement's settings from the raw text of environment variables and checks them.
 * Each parser takes optional text, which is absent when the variable is unset. Lists are split on
 * commas or bars with empty parts dropped, and numbers are read in the C locale. Malformed items
 * are mostly dropped or replaced by defaults, while a frame schedule or end that parses but breaks
 * its rules throws a DemoError that quotes the given value. slidOutPoint turns a frame of the
 * schedule into an eased out point.
 */
#include "demo/AdvertSettings.h"

#include "demo/DemoError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace AdvertSettings {

namespace {

QStringList parts(const std::optional<QString>& text, QChar separator)
{
    return text ? text->split(separator, Qt::SkipEmptyParts) : QStringList();
}

std::optional<int> wholeNumber(const QString& text)
{
    // The regex admits only an optional sign and digits, so "1.0" and " 1" are refused. toInt
    // still refuses values that overflow an int, such as "99999999999".
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = QLocale::c().toInt(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString framesText(const FrameSchedule& s)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(s.first).arg(s.slideStart).arg(s.slideEnd).arg(s.split).arg(s.last);
}

} // namespace

std::optional<double> number(const QString& text)
{
    // QLocale would forgive surrounding spaces; the variables are taken as they stand.
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // C-locale parsing refuses "1,5", and any infinite or NaN result is refused as well.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

FrameSchedule frames(const std::optional<QString>& text)
{
    QList<int> numbers;
    // Invalid parts are dropped rather than failing the whole value, so "0,x,10,20,15,99" still
    // yields five numbers.
    for (const QString& part : parts(text, QLatin1Char(','))) {
        if (const std::optional<int> value = wholeNumber(part))
            numbers.append(*value);
    }
    // The order is first, slide start, slide end, split, last. Any count other than five gives a
    // default schedule.
    if (numbers.size() != 5)
        return {};
    const FrameSchedule schedule{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
    const QString given = QStringLiteral("TRIMORA_AD_FRAMES ") + framesText(schedule);
    // last is not checked for sign here, because it must exceed first, which is at least 0.
    if (schedule.first < 0 || schedule.slideStart < 0 || schedule.slideEnd < 0 || schedule.split < 0)
        throw DemoError(given + QStringLiteral(": frame numbers start at 0"));
    if (schedule.last <= schedule.first)
        throw DemoError(given + QStringLiteral(": the last frame must come after the first"));
    if (schedule.slideEnd <= schedule.slideStart)
        throw DemoError(given + QStringLiteral(": the slide must end after it starts"));
    // In 64 bits: the difference of two ints may not fit in one.
    if (qint64(schedule.last) - qint64(schedule.first) + 1 > mostFrames)
        throw DemoError(given + QStringLiteral(": more than %1 frames to picture").arg(mostFrames));
    return schedule;
}

std::optional<double> slidOutPoint(const FrameSchedule& schedule, int frame, double from, double to)
{
    // Frames outside the slide, or a slide of zero or negative length, give no out point, which
    // also avoids dividing by zero.
    if (frame < schedule.slideStart || frame > schedule.slideEnd || schedule.slideEnd <= schedule.slideStart)
        return std::nullopt;
    // The result is smoothstep easing over the slide. With slide 10 to 20, frame 15 gives t = 0.5
    // and lands halfway, while frame 12 gives t = 0.2, so 0.104 of the way.
    const double t = double(frame - schedule.slideStart) / double(schedule.slideEnd - schedule.slideStart);
    return from + (to - from) * t * t * (3 - 2 * t);
}

void checkEnd(double end, double clipDuration)
{
    const QString given = QStringLiteral("TRIMORA_AD_END %1 s").arg(end, 0, 'f', 2);
    // A non-finite end, or one that is zero or negative, is refused.
    if (!std::isfinite(end) || end <= 0)
        throw DemoError(given + QStringLiteral(": the end must lie after the start of the clip"));
    // A hundredth of slack for a length that was rounded when it was probed.
    if (end > clipDuration + 0.01)
        throw DemoError(given + QStringLiteral(": the clip is only %1 s long").arg(clipDuration, 0, 'f', 2));
}

std::optional<CropFocus> crop(const std::optional<QString>& text)
{
    QList<double> numbers;
    for (const QString& part : parts(text, QLatin1Char(','))) {
        if (const std::optional<double> value = number(part))
            numbers.append(*value);
    }
    // Exactly three valid numbers are needed: centre x, centre y and zoom.
    if (numbers.size() != 3)
        return std::nullopt;
    return CropFocus{numbers[0], numbers[1], numbers[2]};
}

std::optional<FaceCam> faceCam(const std::optional<QString>& text)
{
    const QStringList pieces = parts(text, QLatin1Char(','));
    // Needs exactly two non-empty parts. The side text is kept as given, and only the fraction is
    // parsed.
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> fraction = number(pieces[1]);
    if (!fraction)
        return std::nullopt;
    return FaceCam{pieces[0], *fraction};
}

QList<std::pair<QString, QString>> fixes(const std::optional<QString>& text)
{
    QList<std::pair<QString, QString>> result;
    for (const QString& correction : parts(text, QLatin1Char('|'))) {
        // A part like "a=b=c", or one with an empty side, is dropped.
        const QStringList sides = correction.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (sides.size() == 2)
            result.append({sides[0], sides[1]});
    }
    return result;
}

QList<CaptionStyle::Look> looks(const std::optional<QString>& text)
{
    QList<CaptionStyle::Look> result;
    for (const QString& name : parts(text, QLatin1Char(','))) {
        // Unknown look names are dropped.
        if (const auto look = CaptionStyle::fromRawValue<CaptionStyle::Look>(name))
            result.append(*look);
    }
    if (result.isEmpty())
        return {CaptionStyle::Look::bold, CaptionStyle::Look::impact, CaptionStyle::Look::block};
    return result;
}

CaptionStyle lookStyle(CaptionStyle::Look look, const std::optional<QString>& censor)
{
    CaptionStyle style;
    style.look = look;
    style.placement = CaptionStyle::Placement::bottom;
    // Any other censor value leaves censoring as the default style has it.
    if (censor == QStringLiteral("starred") || censor == QStringLiteral("removed")) {
        style.censorsSwearing = true;
        style.censoredText = *censor == QLatin1String("removed") ? CaptionStyle::CensoredText::removed
                                                                   : CaptionStyle::CensoredText::starred;
    }
    return style;
}

} // namespace AdvertSettings
