#include "shell/kit/CensorSettings.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

TEST(CensorSettingsTest, ReadsBothListsAfreshAndNoneInTheDemo)
{
    QSettings settings;
    EXPECT_EQ(CensorSettings::list(settings, false), CensorList());

    settings.setValue(QStringLiteral("censor.extra"), QStringLiteral("Heck, darn;  Gosh"));
    settings.setValue(QStringLiteral("censor.allowed"), QStringLiteral("shit"));
    EXPECT_EQ(CensorSettings::list(settings, false),
              CensorList({QStringLiteral("heck"), QStringLiteral("darn"), QStringLiteral("gosh")},
                         {QStringLiteral("shit")}));
    EXPECT_EQ(CensorSettings::list(settings, true), CensorList());

    settings.remove(QStringLiteral("censor.allowed"));
    EXPECT_TRUE(CensorSettings::list(settings, false).allowed.isEmpty());
}

} // namespace
