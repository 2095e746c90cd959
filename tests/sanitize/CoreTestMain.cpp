// Entry point of the core test programs in the checked build: the core needs
// no widgets, so a Qt Core application with the same fresh home as every
// other test program.
#include "../support/FreshTestHome.h"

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
    return RUN_ALL_TESTS();
}
