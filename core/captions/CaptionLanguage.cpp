/*
 * Names BCP-47 language identifiers in the user's language through QLocale, and sorts languages by
 * those names with a case-insensitive collator.
 */
#include "core/captions/CaptionLanguage.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

CaptionLanguage CaptionLanguage::fromIdentifier(const QString& id)
{
    return {id, displayName(id)};
}

QString CaptionLanguage::displayName(const QString& id)
{
    // Underscores count as hyphens, so "pt_BR" and "pt-BR" split into the same parts.
    const QStringList parts = QString(id).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    const QLocale::Language language = QLocale::codeToLanguage(parts.value(0));
    // If the first part is unknown or maps to the C locale, the raw identifier is used as the
    // name.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return id;
    QString name = QLocale::languageToString(language);
    // The region is the last part of two letters or three digits ("en-US", "zh-Hant-TW", "es-419").
    for (qsizetype i = parts.size() - 1; i >= 1; --i) {
        // The first part is never tried as a territory. Only the last part that resolves to a
        // territory is added.
        const QLocale::Territory territory = QLocale::codeToTerritory(parts[i]);
        if (territory != QLocale::AnyTerritory) {
            name += QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
            break;
        }
    }
    return name;
}

QList<CaptionLanguage> CaptionLanguage::sortedByName(QList<CaptionLanguage> languages)
{
    // A default QCollator follows the default locale.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps languages whose names compare equal in the order they came in.
    std::stable_sort(languages.begin(), languages.end(), [&collator](const CaptionLanguage& a, const CaptionLanguage& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return languages;
}
