/*
 * Every public constructor delegates to the private one, which takes ownership of a QSettings in
 * INI form; unstored() passes none and fills the fixed hash instead. Reads go to whichever of the
 * two is present, and the typed getters convert with the caller's default as fallback. In the
 * unstored mode writes and removals return at once without signalling; otherwise each is written
 * to disk straight away and announced through changed().
 */
#include "kit/Preferences.h"

#include <QSettings>

Preferences::Preferences(QObject* parent)
    : Preferences(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Snapkeel"),
                                              QStringLiteral("Snapkeel")),
                  parent)
{
}

Preferences::Preferences(const QString& filePath, QObject* parent)
    : Preferences(std::make_unique<QSettings>(filePath, QSettings::IniFormat), parent)
{
}

Preferences::Preferences(std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
}

Preferences* Preferences::unstored(const QVariantHash& fixed, QObject* parent)
{
    auto* preferences = new Preferences(std::unique_ptr<QSettings>(), parent);
    preferences->m_fixed = fixed;
    return preferences;
}

Preferences::~Preferences() = default;

QVariant Preferences::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings ? m_settings->value(key, defaultValue) : m_fixed.value(key, defaultValue);
}

bool Preferences::contains(const QString& key) const
{
    return m_settings ? m_settings->contains(key) : m_fixed.contains(key);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    if (!m_settings)
        return;
    // Checking contains() as well means storing an invalid QVariant under a key not yet present
    // still goes through, though it compares equal to the missing value.
    if (m_settings->contains(key) && m_settings->value(key) == value)
        return;
    m_settings->setValue(key, value);
    m_settings->sync();
    emit changed(key);
}

void Preferences::remove(const QString& key)
{
    if (!m_settings || !m_settings->contains(key))
        return;
    m_settings->remove(key);
    m_settings->sync();
    emit changed(key);
}

QString Preferences::text(const QString& key, const QString& defaultValue) const
{
    return value(key, defaultValue).toString();
}

bool Preferences::flag(const QString& key, bool defaultValue) const
{
    return value(key, defaultValue).toBool();
}

double Preferences::number(const QString& key, double defaultValue) const
{
    bool ok = false;
    const double result = value(key, defaultValue).toDouble(&ok);
    return ok ? result : defaultValue;
}
