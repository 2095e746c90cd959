/*
 * Checks how BinaryManager::path picks a program's location, using temporary folders for each
 * place the lookup searches: the standInDownloader file, the application support folder, the
 * bundle's resources, PATH and the which program. Each parameterised case writes stub scripts into
 * some of these places, either executable or not. It then runs the lookup against the sandbox's
 * Places and compares both the returned path and the debug log lines written during the call.
 * Separate tests check the log for a rejected bundle copy, the trimming of which's output, and a
 * lookup on the real system that needs ffmpeg installed.
 */
#include "kit/BinaryManager.h"

#include "TestSupport.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BinaryManager::Binary;

using TestSupport::logSince;
using TestSupport::logSize;

// Writes an executable stub shell script. When executable is false, permissions are cut back to
// owner read and write, so the file exists but fails the lookup's executable check. ASSERT_TRUE
// here returns from this helper only, not from the calling test.
void writeFile(const QString& path, bool executable)
{
    ASSERT_TRUE(TestSupport::writeExecutable(path, "#!/bin/sh\necho stub\n"));
    if (!executable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// A sandbox with every place the lookup searches.
struct Sandbox {
    // QTemporaryDir removes itself and its contents when the Sandbox is destroyed, so each case
    // starts from empty folders.
    QTemporaryDir root;
    // These search places are handed to BinaryManager::path in place of the real system's.
    BinaryManager::Places places;

    Sandbox()
    {
        // The environment starts empty, so the only PATH entry is the sandbox folder added next.
        places.environment = QProcessEnvironment();
        places.environment.insert(QStringLiteral("PATH"), path(QStringLiteral("path")));
        places.applicationSupportFolder = path(QStringLiteral("support"));
        places.bundleFolder = path(QStringLiteral("prefix"));
        places.resourcesFolder = path(QStringLiteral("prefix/share/snapkeel"));
        // mkpath also creates the prefix and share folders above the resources folder.
        QDir().mkpath(places.resourcesFolder);
        QDir().mkpath(path(QStringLiteral("path")));
    }
    // Joins the relative path onto the temporary root with one slash; for example, path("path")
    // gives <root>/path.
    QString path(const QString& relative) const { return root.path() + QLatin1Char('/') + relative; }
};

// Each LookupCase is one row of the lookup table: which files to place, whether PATH has a copy,
// which place should win, and whether a search is logged.
struct LookupCase {
    const char* name;
    Binary binary;
    const char* standIn;   // "" none, "x" executable, "n" not executable
    const char* installed; // same
    const char* bundle;    // same
    bool onPath;
    const char* expected; // "standIn", "installed", "bundle", "path", "none"
    // True when the lookup should write "Looking for binary: <name>". Rows that stop at
    // standInDownloader or at the installed yt-dlp copy expect no such line.
    bool logsSearch;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheRightCandidate)
{
    const LookupCase c = GetParam();
    Sandbox box;
    // The bundle and PATH copies are searched under this name, while the standInDownloader and
    // installed paths below are fixed.
    const QString name = BinaryManager::programName(c.binary);
    const QString standIn = box.path(QStringLiteral("demo/stub-downloader"));
    const QString installed = box.path(QStringLiteral("support/Trimora/bin/yt-dlp"));
    const QString installedFfmpeg = box.path(QStringLiteral("support/Trimora/bin/ffmpeg"));
    const QString bundle = box.places.resourcesFolder + QStringLiteral("/bin/") + name;
    const QString onPath = box.path(QStringLiteral("path/")) + name;

    // An empty string is tested by its first character, where '\0' means nothing is placed. "x"
    // gives an executable file, and any other text, such as "n", gives a non-executable one.
    if (*c.standIn) {
        writeFile(standIn, QString::fromLatin1(c.standIn) == QLatin1String("x"));
        // The path is registered only when a file is placed there.
        box.places.standInDownloader = standIn;
    }
    if (*c.installed) {
        writeFile(installed, QString::fromLatin1(c.installed) == QLatin1String("x"));
        // This copy makes the ffmpeg row show that the installed folder is skipped even when it
        // holds an ffmpeg.
        writeFile(installedFfmpeg, true); // never taken for ffmpeg
    }
    if (*c.bundle)
        writeFile(bundle, QString::fromLatin1(c.bundle) == QLatin1String("x"));
    if (c.onPath)
        writeFile(onPath, true);

    // Recording the log size before the call lets logSince return only what this lookup wrote.
    const qint64 before = logSize();
    const std::optional<QString> found = BinaryManager::path(c.binary, box.places);
    const QString log = logSince(before);

    const QString expected = QString::fromLatin1(c.expected);
    // When nothing is found, a miss must also be logged under the program's name.
    if (expected == QLatin1String("none")) {
        EXPECT_FALSE(found.has_value()) << found.value_or(QString()).toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Binary NOT FOUND anywhere: ") + name));
    } else {
        // ASSERT stops the test before found is dereferenced when nothing was returned.
        ASSERT_TRUE(found.has_value());
        // Maps the expected label to its path. Any label other than the first three, meaning
        // "path", selects the PATH copy.
        const QString want = expected == QLatin1String("standIn")     ? standIn
                             : expected == QLatin1String("installed") ? installed
                             : expected == QLatin1String("bundle")    ? bundle
                                                                      : onPath;
        EXPECT_EQ(found->toStdString(), want.toStdString());
    }
    // The search line is checked for every row, including the "none" rows.
    EXPECT_EQ(log.contains(QStringLiteral("Looking for binary: ") + name), c.logsSearch) << log.toStdString();
}

// The rows follow a fixed priority: standInDownloader, then the installed folder, then the bundle,
// then PATH, skipping each non-executable copy. The ffmpeg rows skip the first two places.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Lookup,
    ::testing::Values(
        LookupCase{"stand-in wins, silently", Binary::ytDlp, "x", "x", "x", true, "standIn", false},
        LookupCase{"non-executable stand-in is ignored", Binary::ytDlp, "n", "x", "", true, "installed", false},
        LookupCase{"installed copy beats the bundle", Binary::ytDlp, "", "x", "x", true, "installed", false},
        LookupCase{"non-executable installed copy is skipped", Binary::ytDlp, "", "n", "x", true, "bundle", true},
        LookupCase{"bundle copy", Binary::ytDlp, "", "", "x", true, "bundle", true},
        LookupCase{"non-executable bundle copy falls to PATH", Binary::ytDlp, "", "", "n", true, "path", true},
        LookupCase{"ffmpeg ignores stand-in and installed folder", Binary::ffmpeg, "x", "x", "", true, "path",
                   true},
        LookupCase{"ffmpeg bundle copy", Binary::ffmpeg, "", "", "x", true, "bundle", true},
        LookupCase{"nothing found", Binary::ytDlp, "", "", "", false, "none", true},
        LookupCase{"ffmpeg nothing found", Binary::ffmpeg, "", "", "", false, "none", true}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
        // Builds a gtest-legal test name by replacing each non-alphanumeric byte with an
        // underscore; for example, "bundle copy" becomes "bundle_copy". The cast to unsigned char
        // keeps isalnum within its defined input range.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The only file is a non-executable bundle ffmpeg, and the PATH folder is empty. The lookup
// returns nothing, and the log must trace each step from the bundle hit to the PATH fallback.
TEST(Lookup, NonExecutableBundleCopyLogsEachStep)
{
    Sandbox box;
    const QString bundle = box.places.resourcesFolder + QStringLiteral("/bin/ffmpeg");
    writeFile(bundle, false);
    const qint64 before = logSize();
    EXPECT_FALSE(BinaryManager::path(Binary::ffmpeg, box.places).has_value());
    const QString log = logSince(before);
    EXPECT_TRUE(log.contains(QStringLiteral("Found via Bundle API: ") + bundle));
    EXPECT_TRUE(log.contains(QStringLiteral("Binary exists but is NOT executable: ") + bundle));
    EXPECT_TRUE(log.contains(QStringLiteral("Direct path check failed, file exists: true")));
    EXPECT_TRUE(log.contains(QStringLiteral("Falling back to PATH lookup for ffmpeg")));
}

TEST(Lookup, WhichOutputIsTrimmedOfItsLineBreak)
{
    Sandbox box;
    const QString fakeWhich = box.path(QStringLiteral("which"));
    // The fake which prints the path with two leading spaces and two trailing newlines, so the
    // result must be trimmed at both ends.
    ASSERT_TRUE(TestSupport::writeExecutable(fakeWhich, "#!/bin/sh\nprintf '  /opt/tools/ffmpeg\\n\\n'\n"));
    // With this set, the PATH fallback runs this script instead of the system's which.
    box.places.whichProgram = fakeWhich;
    EXPECT_EQ(BinaryManager::path(Binary::ffmpeg, box.places), QStringLiteral("/opt/tools/ffmpeg"));
}

// Uses the real system's default places, so it fails on a machine without an executable ffmpeg.
TEST(Lookup, RealSystemFindsFfmpeg)
{
    const std::optional<QString> found = BinaryManager::path(Binary::ffmpeg);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(QFileInfo(*found).isExecutable());
}

} // namespace
