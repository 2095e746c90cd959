/*
 * Tests that the censor lists come from settings as lowercase words split at commas, semicolons
 * and spaces, that they are read anew on every call, and that demo mode gives empty lists. One
 * test reads a QSettings directly; the other goes through Preferences backed by an ini file in a
 * temporary folder.
 */
#include "shell/kit/CensorSettings.h"

#include "shell/kit/Preferences.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(CensorSettingsTest, ReadsBothListsAfreshAndNoneInTheDemo)
{
    QSettings settings;
    // With neither key set, both lists are empty.
    EXPECT_EQ(CensorSettings::list(settings, false), CensorList());

    settings.setValue(QStringLiteral("censor.extra"), QStringLiteral("Heck, darn;  Gosh"));
    settings.setValue(QStringLiteral("censor.allowed"), QStringLiteral("shit"));
    // "Heck, darn;  Gosh" becomes three lowercase words. Commas, semicolons and runs of spaces all
    // separate words, and the double space leaves no empty word.
    EXPECT_EQ(CensorSettings::list(settings, false),
              CensorList({QStringLiteral("heck"), QStringLiteral("darn"), QStringLiteral("gosh")},
                         {QStringLiteral("shit")}));
    // Passing true as the second argument gives empty lists even with both keys set.
    EXPECT_EQ(CensorSettings::list(settings, true), CensorList());

    settings.remove(QStringLiteral("censor.allowed"));
    // Removing the key between calls empties the allowed list, so nothing from the earlier read is
    // kept.
    EXPECT_TRUE(CensorSettings::list(settings, false).allowed.isEmpty());
}

TEST(CensorSettingsTest, ThePreferencesListsAsTyped)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(CensorSettings::list(preferences), CensorList());

    preferences.setValue(Preferences::censorExtra, QStringLiteral("Heck, darn;Gosh  Frak"));
    // A value made only of separators yields no allowed words at all.
    preferences.setValue(Preferences::censorAllowed, QStringLiteral(" ,, ; ,"));
    EXPECT_EQ(CensorSettings::list(preferences),
              CensorList({QStringLiteral("heck"), QStringLiteral("darn"), QStringLiteral("gosh"), QStringLiteral("frak")},
                         {}));

    // Setting the demo variable, even to an empty value, makes the Preferences overload return
    // empty lists. It is unset right after so that later tests do not see it.
    qputenv("TRIMORA_DEMO_DIR", "");
    EXPECT_EQ(CensorSettings::list(preferences), CensorList());
    qunsetenv("TRIMORA_DEMO_DIR");
}

} // namespace
