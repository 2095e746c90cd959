/*
 * Checks that AppUpdater has no update controller and reports the application version, or
 * "unknown" when the version is empty.
 */
#include "shell/AppUpdater.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(AppUpdater, HasNoUpdateControllerAndGivesTheVersion)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    AppUpdater updater;
    EXPECT_EQ(updater.controller(), nullptr);
    EXPECT_EQ(updater.version(), QStringLiteral("1.4.2"));

    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(updater.version(), QStringLiteral("unknown"));
}

} // namespace
