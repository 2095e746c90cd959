/*
 * Turns a one-time copy of the process environment into the demo's decisions: which folder, which
 * media files, which look and which scenario. fromProcess() takes the copy, so a variable set
 * afterwards is seen only by a later fromProcess(). Every query reads that copy through has() and
 * value(), and an absent name reads as an empty string.
 */
#include "demo/DemoEnvironment.h"

#include <QDir>
#include <QProcessEnvironment>

DemoEnvironment DemoEnvironment::fromProcess()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> values;
    // Every variable is copied, not just the demo's, so scenarios can read their own companion
    // variables later.
    for (const QString& key : environment.keys())
        values.insert(key, environment.value(key));
    return DemoEnvironment(std::move(values));
}

std::optional<QString> DemoEnvironment::folder() const
{
    if (!has(QStringLiteral("TRIMORA_DEMO_DIR")))
        return std::nullopt;
    // Example: a TRIMORA_DEMO_DIR of "out/../demo" with /work as the working directory gives
    // "/work/demo".
    return QDir::cleanPath(QDir::current().absoluteFilePath(value(QStringLiteral("TRIMORA_DEMO_DIR"))));
}

QStringList DemoEnvironment::files() const
{
    QStringList files;
    // "a.mp4::b.mp4" gives two files; an absent variable reads as empty and gives none.
    const QStringList pieces = value(QStringLiteral("TRIMORA_DEMO_FILES")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces)
        files.append(QDir::cleanPath(QDir::current().absoluteFilePath(piece)));
    return files;
}

std::optional<DemoEnvironment::Appearance> DemoEnvironment::appearance() const
{
    if (!has(QStringLiteral("TRIMORA_DEMO_APPEARANCE")))
        return std::nullopt;
    // Any value other than exactly "light", an empty one included, picks the dark look.
    return value(QStringLiteral("TRIMORA_DEMO_APPEARANCE")) == QLatin1String("light") ? Appearance::light
                                                                                       : Appearance::dark;
}

DemoEnvironment::Scenario DemoEnvironment::scenario() const
{
    // The downloader update outranks TRIMORA_DEMO_ONLY, whatever that variable says.
    if (value(QStringLiteral("TRIMORA_DEMO_UPDATE_DOWNLOADER")) == QLatin1String("1"))
        return Scenario::downloaderUpdate;
    const QString only = value(QStringLiteral("TRIMORA_DEMO_ONLY"));
    if (only == QLatin1String("replay"))
        return has(QStringLiteral("TRIMORA_DEMO_LINK")) ? Scenario::replay : Scenario::tour;
    if (only == QLatin1String("retry"))
        return has(QStringLiteral("STUB_DIR")) ? Scenario::retry : Scenario::tour;
    // The remaining keys need no companion variable; the table is built once, on the first call
    // that gets this far.
    static const QHash<QString, Scenario> keys = {
        {QStringLiteral("timing"), Scenario::timing}, {QStringLiteral("looks"), Scenario::looks},
        {QStringLiteral("fixwords"), Scenario::fixwords}, {QStringLiteral("lag"), Scenario::lag},
        {QStringLiteral("censor"), Scenario::censor}, {QStringLiteral("advert"), Scenario::advert},
        {QStringLiteral("split"), Scenario::split}, {QStringLiteral("motion"), Scenario::motion},
    };
    // An absent or empty TRIMORA_DEMO_ONLY reads as an empty string, which is not a key, so the
    // tour runs.
    return keys.value(only, Scenario::tour);
}

QString DemoEnvironment::name(Scenario scenario)
{
    switch (scenario) {
    case Scenario::downloaderUpdate: return QStringLiteral("downloader update");
    case Scenario::timing: return QStringLiteral("timing");
    case Scenario::replay: return QStringLiteral("replay");
    case Scenario::looks: return QStringLiteral("looks");
    case Scenario::fixwords: return QStringLiteral("fixwords");
    case Scenario::lag: return QStringLiteral("lag");
    case Scenario::censor: return QStringLiteral("censor");
    case Scenario::advert: return QStringLiteral("advert");
    case Scenario::split: return QStringLiteral("split");
    case Scenario::retry: return QStringLiteral("retry");
    case Scenario::motion: return QStringLiteral("motion");
    case Scenario::tour: return QStringLiteral("guided tour");
    }
    // Reached only for a value outside the enumeration, and gives an empty name.
    return {};
}
