#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The channel branding burned into exports: the name and logo, where the
// block sits, and whether it shows for the whole video or only its end.
struct Branding {
    // The six places of the block; there is no top centre and no middle left or right.
    enum class Position { topLeading, topTrailing, center, bottomLeading, bottomCenter, bottomTrailing };

    bool isEnabled = false;
    QString text;                        // as typed, untrimmed
    std::optional<QString> logoFileName; // inside the branding folder; none: no logo
    Position position = Position::bottomCenter;
    double finalSeconds = 4; // above 0: only the last seconds; otherwise the whole video

    Branding() = default;
    Branding(bool isEnabled, QString text, std::optional<QString> logoFileName, Position position,
             double finalSeconds)
        : isEnabled(isEnabled), text(std::move(text)), logoFileName(std::move(logoFileName)), position(position),
          finalSeconds(finalSeconds)
    {
    }

    bool operator==(const Branding&) const = default;

    QString trimmedText() const { return text.trimmed(); }
    bool hasText() const { return !trimmedText().isEmpty(); }
    bool hasContent() const { return hasText() || logoFileName.has_value(); }
    bool isActive() const { return isEnabled && hasContent(); }

    // The output second from which the branding is drawn.
    double startTime(double totalDuration) const;

    // The name of a stored logo: "logo-", eight upper-case hexadecimal digits,
    // ".png". Only such a name is ever read back, so a settings file cannot
    // point the store at a file outside its folder.
    static QString logoFileNameFor(const QString& eightHexDigits);
    static bool isStoredLogoFileName(const QString& name);

    // The settings file's object: every key but "logoFileName" always written.
    QJsonObject toJson() const;
    // Missing or null keys take their defaults and unknown keys are ignored; a
    // value of the wrong type or an unknown position makes the whole record
    // unreadable (RecordReadError). A logo name not in the stored form counts
    // as no logo.
    static Branding fromJson(const QJsonObject& object);
    // The settings file's bytes: pretty-printed, keys sorted.
    QByteArray toFileData() const;
    // Throws RecordReadError when the bytes are not such a JSON object.
    static Branding fromFileData(const QByteArray& data);
};

namespace BrandingPositions {

// The case name ("topLeading", "bottomCenter" …).
QString rawValue(Branding::Position position);
// Exactly one of the raw values, case-sensitive.
std::optional<Branding::Position> fromRawValue(const QString& raw);
// In declaration order.
QList<Branding::Position> allCases();

enum class Row { top, middle, bottom };
enum class Column { leading, centred, trailing };
Row row(Branding::Position position);
Column column(Branding::Position position);

} // namespace BrandingPositions
