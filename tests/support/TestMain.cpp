// Entry point of every test program. Each test process gets a fresh home,
// XDG folders and temporary folder of its own; widgets run on the offscreen
// platform.
#include "FreshTestHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/snapkeel-test-XXXXXX"));
    useFreshTestHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
