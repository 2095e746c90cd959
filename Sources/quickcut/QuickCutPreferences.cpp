/*
 * Reads and writes what Quick Cut keeps in Preferences: the framing's canvas, style, face share
 * and face position; the last vertical save's layout as compact JSON; and the cut type. Each read
 * falls back on its own when its value is missing or unreadable, so remembered always returns a
 * usable Reframe. remember writes exactly the four values that remembered reads back. The crop
 * boxes come from defaultFraming every time.
 */
#include "quickcut/QuickCutPreferences.h"

#include "kit/Preferences.h"

#include <QJsonDocument>

namespace QuickCutPreferences {

Reframe defaultFraming()
{
    return Reframe();
}

Reframe remembered(const Preferences& preferences)
{
    Reframe reframe = defaultFraming();
    // Text that is missing or names no known canvas falls back to the original canvas. The style
    // line below works the same way with fill.
    reframe.canvas = CanvasShapes::fromRawValue(preferences.text(Preferences::quickCutCanvas))
                         .value_or(CanvasShape::original);
    reframe.style = ReframeStyles::fromRawValue(preferences.text(Preferences::quickCutStyle))
                        .value_or(Reframe::Style::fill);
    // A missing share reads as 0 and so falls back like any share out of range.
    const double fraction = preferences.number(Preferences::quickCutFaceFraction, 0);
    // Both bounds are inclusive. A stored share outside them is replaced by the default share, not
    // clamped to the nearest bound.
    reframe.faceFraction = fraction >= Reframe::faceFractionMin && fraction <= Reframe::faceFractionMax
                               ? fraction
                               : Reframe::defaultFaceFraction;
    // With nothing stored, the face cam goes on top.
    reframe.faceOnTop = preferences.flag(Preferences::quickCutFaceOnTop, true);
    return reframe;
}

void remember(Preferences& preferences, const Reframe& reframe)
{
    preferences.setValue(Preferences::quickCutCanvas, CanvasShapes::rawValue(reframe.canvas));
    preferences.setValue(Preferences::quickCutStyle, ReframeStyles::rawValue(reframe.style));
    preferences.setValue(Preferences::quickCutFaceFraction, reframe.faceFraction);
    preferences.setValue(Preferences::quickCutFaceOnTop, reframe.faceOnTop);
}

std::optional<SavedLayout> lastSavedLayout(const Preferences& preferences)
{
    // No layout has been stored yet, so none is returned.
    if (!preferences.contains(Preferences::quickCutLastSavedLayout))
        return std::nullopt;
    const QByteArray data = preferences.value(Preferences::quickCutLastSavedLayout).toByteArray();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Unparsable bytes, or JSON whose top level is not an object, yield none rather than a partial
    // layout.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return SavedLayout::fromJson(document.object());
}

void storeSavedLayout(Preferences& preferences, const SavedLayout& layout)
{
    // Stored as compact JSON bytes, which lastSavedLayout parses back into an object.
    preferences.setValue(Preferences::quickCutLastSavedLayout,
                         QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<bool> precise(const Preferences& preferences)
{
    // Returning none, rather than a default, lets the caller tell a cut type never chosen apart
    // from one that was chosen.
    if (!preferences.contains(Preferences::quickCutPrecise))
        return std::nullopt;
    return preferences.flag(Preferences::quickCutPrecise, true);
}

void storePrecise(Preferences& preferences, bool precise)
{
    preferences.setValue(Preferences::quickCutPrecise, precise);
}

} // namespace QuickCutPreferences
