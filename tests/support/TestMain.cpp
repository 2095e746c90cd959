// Entry point of every test program. Each test process gets a fresh home,
// XDG folders and temporary folder of its own; widgets run on the offscreen
// platform.
#include "FreshTestHome.h"
#include "WorkingDirectoryWatch.h"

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
    auto* watch = new WorkingDirectoryWatch;
    ::testing::UnitTest::GetInstance()->listeners().Append(watch);
    const int result = RUN_ALL_TESTS();
    return watch->failed() ? 1 : result;
}
