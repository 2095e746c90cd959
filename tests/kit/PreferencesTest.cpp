/*
 * Tests Preferences, a key-value store kept in a file that signals changed with the key on each
 * real change, and its unstored form built from fixed values. The stored case writes values, reads
 * them back through a second instance on the same file, then removes one. The unstored case shows
 * that writes and removes are ignored and only the fixed values are readable.
 */
#include "kit/Preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Preferences, ChangesAreSignalledOnceAndKeptUnderTheirKeys)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/settings.ini");
    Preferences preferences(file);
    QSignalSpy spy(&preferences, &Preferences::changed);

    preferences.setValue(Preferences::censorExtra, QStringLiteral("heck, darn"));
    preferences.setValue(Preferences::censorExtra, QStringLiteral("heck, darn")); // unchanged: no signal
    preferences.setValue(Preferences::viewerShowSafeArea, true);
    // Three setValue calls produce two signals, one per distinct change.
    ASSERT_EQ(spy.count(), 2);
    // The signal carries the key as its stored string.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("censor.extra"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("viewer.showSafeArea"));

    // A second instance on the same file reads back what the first one stored.
    Preferences reread(file);
    EXPECT_EQ(reread.text(Preferences::censorExtra), QStringLiteral("heck, darn"));
    EXPECT_TRUE(reread.flag(Preferences::viewerShowSafeArea));
    // This key was never set, so the given default comes back.
    EXPECT_DOUBLE_EQ(reread.number(Preferences::quickCutFaceFraction, 0.35), 0.35);

    preferences.remove(Preferences::censorExtra);
    // Removing a key signals as well.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(preferences.contains(Preferences::censorExtra));
}

TEST(Preferences, UnstoredOnesReadOnlyTheirFixedValuesAndKeepNothing)
{
    const std::unique_ptr<Preferences> preferences(
        Preferences::unstored({{Preferences::releaseServiceAddress, QStringLiteral("http://127.0.0.1:9")}}));
    QSignalSpy spy(preferences.get(), &Preferences::changed);
    preferences->setValue(Preferences::censorExtra, QStringLiteral("heck"));
    preferences->setValue(Preferences::releaseServiceAddress, QStringLiteral("http://example.com"));
    preferences->remove(Preferences::censorExtra);
    preferences->remove(Preferences::releaseServiceAddress);
    // None of the writes or removes signal, including those on the fixed key.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(preferences->contains(Preferences::censorExtra));
    EXPECT_EQ(preferences->text(Preferences::censorExtra, QStringLiteral("none")), QStringLiteral("none"));
    // Unset flags and numbers return the given defaults.
    EXPECT_TRUE(preferences->flag(Preferences::viewerShowSafeArea, true));
    EXPECT_DOUBLE_EQ(preferences->number(Preferences::quickCutFaceFraction, 0.35), 0.35);
    EXPECT_TRUE(preferences->contains(Preferences::releaseServiceAddress));
    // The fixed value survives the setValue and remove calls above.
    EXPECT_EQ(preferences->text(Preferences::releaseServiceAddress), QStringLiteral("http://127.0.0.1:9"));
}

} // namespace
