/*
 * Checks CensorSettings::list, which builds a CensorList of extra and allowed words from a
 * Preferences store. As the cases show, entries split on commas, semicolons and whitespace, are
 * lowercased, and empty pieces are dropped. A store with nothing under the keys, or an unstored
 * one, yields an empty CensorList.
 */
#include "kit/CensorSettings.h"

#include "kit/Preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// The store is read on each call, so a value set or removed later shows in the next list.
TEST(CensorSettingsTest, ReadsBothListsAfreshAndNoneWhenUnstored)
{
    QTemporaryDir folder;
    Preferences settings(folder.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(CensorSettings::list(settings), CensorList());

    // "Heck, darn;  Gosh" splits at the comma, the semicolon and the double space into heck, darn
    // and gosh, all lowercased.
    settings.setValue(QStringLiteral("censor.extra"), QStringLiteral("Heck, darn;  Gosh"));
    settings.setValue(QStringLiteral("censor.allowed"), QStringLiteral("shit"));
    EXPECT_EQ(CensorSettings::list(settings),
              CensorList({QStringLiteral("heck"), QStringLiteral("darn"), QStringLiteral("gosh")},
                         {QStringLiteral("shit")}));
    // setValue on an unstored store keeps nothing, so the list stays empty.
    std::unique_ptr<Preferences> unstored(Preferences::unstored());
    unstored->setValue(QStringLiteral("censor.extra"), QStringLiteral("Heck"));
    EXPECT_EQ(CensorSettings::list(*unstored), CensorList());

    settings.remove(QStringLiteral("censor.allowed"));
    // Removing one key empties only that list.
    EXPECT_TRUE(CensorSettings::list(settings).allowed.isEmpty());
}

TEST(CensorSettingsTest, ThePreferencesListsAsTyped)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(CensorSettings::list(preferences), CensorList());

    // Whitespace alone also separates entries, as "Gosh  Frak" shows.
    preferences.setValue(Preferences::censorExtra, QStringLiteral("Heck, darn;Gosh  Frak"));
    // A value made only of separators and spaces yields an empty allowed list.
    preferences.setValue(Preferences::censorAllowed, QStringLiteral(" ,, ; ,"));
    EXPECT_EQ(CensorSettings::list(preferences),
              CensorList({QStringLiteral("heck"), QStringLiteral("darn"), QStringLiteral("gosh"), QStringLiteral("frak")},
                         {}));
}

} // namespace
