#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The process environment as the demo read it once, at its start, and what it
// decides from it: the demo folder, the media files and which scenario runs.
class DemoEnvironment {
public:
    enum class Scenario {
        downloaderUpdate,
        timing,
        replay,
        looks,
        fixwords,
        lag,
        censor,
        advert,
        split,
        retry,
        motion,
        tour,
    };
    enum class Appearance { light, dark };

    DemoEnvironment() = default;
    explicit DemoEnvironment(QHash<QString, QString> values) : m_values(std::move(values)) {}
    static DemoEnvironment fromProcess();

    bool has(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name) const { return m_values.value(name); }
    const QHash<QString, QString>& values() const { return m_values; }

    // The absolute demo folder, relative paths taken from the working
    // directory; none when TRIMORA_DEMO_DIR is absent.
    std::optional<QString> folder() const;
    // TRIMORA_DEMO_FILES split at ":", empty pieces dropped, made absolute.
    QStringList files() const;
    // None leaves the system's look alone.
    std::optional<Appearance> appearance() const;
    // The first matching switch wins; a key without its companion variable
    // and any unknown key fall through to the tour.
    Scenario scenario() const;

    static QString name(Scenario scenario);

private:
    QHash<QString, QString> m_values;
};
