// Entry point of every test program. Each test process gets a fresh home,
// XDG folders and temporary folder of its own, so tests never touch the real
// user's files and never see each other's scratch folders; widgets run on the
// offscreen platform.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A test that leaves another working directory behind (perhaps a deleted one)
// breaks the tests after it in the same process: such a test fails here, and
// the folder it started in is restored.
class WorkingDirectoryWatch : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_start = QDir::currentPath(); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (QDir::currentPath() == m_start)
            return;
        std::fprintf(stderr, "%s.%s changed the working directory to %s and left it\n", info.test_suite_name(),
                     info.name(), qPrintable(QDir::currentPath()));
        QDir::setCurrent(m_start);
        m_failed = true;
    }

public:
    bool failed() const { return m_failed; }

private:
    QString m_start;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/snapkeel-test-XXXXXX"));
    const QString root = home.path();
    const auto setFolder = [&root](const char* variable, const QString& sub) {
        const QString path = root + sub;
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    };
    setFolder("HOME", QString());
    setFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    setFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
    setFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
    setFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    setFolder("TMPDIR", QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/Downloads"));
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
