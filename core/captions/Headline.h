#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One short text shown over the whole clip in a white panel.
struct Headline {
    QString text;
    std::optional<double> position; // panel centre, fraction of the height; none: the default place

    Headline() = default;
    explicit Headline(QString text, std::optional<double> position = std::nullopt)
        : text(std::move(text)), position(position)
    {
    }

    QString trimmed() const { return text.trimmed(); }
    // An empty headline counts as no headline.
    bool isEmpty() const { return trimmed().isEmpty(); }

    // The headline record. Reading throws RecordReadError.
    QJsonObject toJson() const;
    static Headline fromJson(const QJsonValue& value);

    bool operator==(const Headline&) const = default;
};

size_t qHash(const Headline& headline, size_t seed = 0);
