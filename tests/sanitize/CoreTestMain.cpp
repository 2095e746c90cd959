// Entry point of the core test programs in the checked build: the core needs
// no widgets, so a Qt Core application with the same fresh home and the same
// working-directory watch as every other test program.
#include "FreshTestHome.h"
#include "WorkingDirectoryWatch.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/snapkeel-test-XXXXXX"));
    useFreshTestHome(home.path());

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    ::testing::InitGoogleTest(&argc, argv);
    auto* watch = new WorkingDirectoryWatch;
    ::testing::UnitTest::GetInstance()->listeners().Append(watch);
    const int result = RUN_ALL_TESTS();
    return watch->failed() ? 1 : result;
}
