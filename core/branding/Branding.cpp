/*
 * Reads and writes the branding record as a JSON object and as pretty-printed file bytes, checks
 * stored logo names, and maps each position to its name, row and column. fromFileData parses the
 * bytes and hands the object to fromJson, which starts from the struct's defaults and overrides
 * one key at a time, throwing RecordReadError at the first value of the wrong type. toFileData
 * runs the reverse path through toJson. The position helpers all go through allCases and rawValue,
 * so the six cases and their names are listed in one place, and row and column split each position
 * into the grid that both layouts place the block by.
 */
#include "core/branding/Branding.h"

#include "core/captions/RecordReadError.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// Shared by toJson and fromJson, so the names written are the names read back.
const QString isEnabledKey = QStringLiteral("isEnabled");
const QString textKey = QStringLiteral("text");
const QString logoFileNameKey = QStringLiteral("logoFileName");
const QString positionKey = QStringLiteral("position");
const QString finalSecondsKey = QStringLiteral("finalSeconds");

// A present, non-null value; nothing for a missing or null key.
std::optional<QJsonValue> present(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

} // namespace

double Branding::startTime(double totalDuration) const
{
    // Zero, a negative value and NaN all fail this test and mean the whole video, so drawing
    // starts at second 0.
    if (!(finalSeconds > 0))
        return 0;
    // For example, a 30 second output with finalSeconds 4 starts the branding at 26; a 3 second
    // output gives -1, clamped to 0.
    const double start = totalDuration - finalSeconds;
    return start > 0 ? start : 0; // also 0 for NaN
}

QString Branding::logoFileNameFor(const QString& eightHexDigits)
{
    return QStringLiteral("logo-") + eightHexDigits + QStringLiteral(".png");
}

bool Branding::isStoredLogoFileName(const QString& name)
{
    // \A and \z anchor the whole string, so no prefix, suffix or path part can slip through; only
    // upper-case hex digits match, so "logo-0A1B2C3D.png" passes and "logo-0a1b2c3d.png" does not.
    static const QRegularExpression pattern(QStringLiteral("\\Alogo-[0-9A-F]{8}\\.png\\z"));
    return pattern.match(name).hasMatch();
}

QJsonObject Branding::toJson() const
{
    QJsonObject object;
    object.insert(isEnabledKey, isEnabled);
    object.insert(textKey, text);
    // With no logo the key is left out, and fromJson reads a missing key as no logo.
    if (logoFileName)
        object.insert(logoFileNameKey, *logoFileName);
    object.insert(positionKey, BrandingPositions::rawValue(position));
    // Written as it stands, so zero and negative values round-trip and still mean the whole video.
    object.insert(finalSecondsKey, finalSeconds);
    return object;
}

Branding Branding::fromJson(const QJsonObject& object)
{
    // Any key that is missing or null keeps the default from the member initialisers.
    Branding branding;
    if (const auto value = present(object, isEnabledKey)) {
        if (!value->isBool())
            throw RecordReadError(isEnabledKey);
        branding.isEnabled = value->toBool();
    }
    if (const auto value = present(object, textKey)) {
        if (!value->isString())
            throw RecordReadError(textKey);
        branding.text = value->toString();
    }
    if (const auto value = present(object, logoFileNameKey)) {
        if (!value->isString())
            throw RecordReadError(logoFileNameKey);
        // A string of the wrong form is dropped quietly instead of throwing, leaving logoFileName
        // empty.
        if (isStoredLogoFileName(value->toString()))
            branding.logoFileName = value->toString();
    }
    if (const auto value = present(object, positionKey)) {
        // A non-string value and an unknown name both end as nullopt and throw the same error.
        const auto position = value->isString() ? BrandingPositions::fromRawValue(value->toString()) : std::nullopt;
        if (!position)
            throw RecordReadError(positionKey);
        branding.position = *position;
    }
    if (const auto value = present(object, finalSecondsKey)) {
        if (!value->isDouble())
            throw RecordReadError(finalSecondsKey);
        branding.finalSeconds = value->toDouble();
    }
    return branding;
}

QByteArray Branding::toFileData() const
{
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

Branding Branding::fromFileData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Both a parse failure and valid JSON that is not an object throw with an empty key, since no
    // single field is at fault.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RecordReadError(QString());
    return fromJson(document.object());
}

namespace BrandingPositions {

QString rawValue(Branding::Position position)
{
    switch (position) {
    case Branding::Position::topLeading:
        return QStringLiteral("topLeading");
    case Branding::Position::topTrailing:
        return QStringLiteral("topTrailing");
    case Branding::Position::center:
        return QStringLiteral("center");
    case Branding::Position::bottomLeading:
        return QStringLiteral("bottomLeading");
    case Branding::Position::bottomCenter:
        return QStringLiteral("bottomCenter");
    case Branding::Position::bottomTrailing:
        return QStringLiteral("bottomTrailing");
    }
    // Reached only for a value outside the six declared cases.
    return QStringLiteral("bottomCenter");
}

std::optional<Branding::Position> fromRawValue(const QString& raw)
{
    // Searches the six names that rawValue produces, so the two directions cannot disagree.
    for (const Branding::Position position : allCases()) {
        if (rawValue(position) == raw)
            return position;
    }
    return std::nullopt;
}

QList<Branding::Position> allCases()
{
    return {Branding::Position::topLeading,    Branding::Position::topTrailing,  Branding::Position::center,
            Branding::Position::bottomLeading, Branding::Position::bottomCenter, Branding::Position::bottomTrailing};
}

// Only center sits in the middle row; there is no middle-left or middle-right case.
Row row(Branding::Position position)
{
    switch (position) {
    case Branding::Position::topLeading:
    case Branding::Position::topTrailing:
        return Row::top;
    case Branding::Position::center:
        return Row::middle;
    case Branding::Position::bottomLeading:
    case Branding::Position::bottomCenter:
    case Branding::Position::bottomTrailing:
        return Row::bottom;
    }
    return Row::bottom;
}

// center and bottomCenter share the centred column, so both are placed by the same x rule.
Column column(Branding::Position position)
{
    switch (position) {
    case Branding::Position::topLeading:
    case Branding::Position::bottomLeading:
        return Column::leading;
    case Branding::Position::center:
    case Branding::Position::bottomCenter:
        return Column::centred;
    case Branding::Position::topTrailing:
    case Branding::Position::bottomTrailing:
        return Column::trailing;
    }
    return Column::centred;
}

} // namespace BrandingPositions
