// Small pieces the demo scripts share: landing an export, the activity in log lines.
#include "TestSupport.h"
#include "demo/CaptionWait.h"
#include "demo/DemoError.h"
#include "demo/ExportLanding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folder first, so a work folder can be filled before it exists. Returns true
// only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives "<missing>" for an unreadable file, so a comparison with the expected contents fails
// visibly instead of matching an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ExportLanding::landedName keeps the requested file's stem and takes the extension from the
// exported file, so a sound-only export such as Clip.mp3 lands as 51-look-bold.mp3. When the
// export has no extension, the requested name's own extension (.mp4) is kept.
TEST(ExportLanding, TheLandedNameKeepsTheExportsOwnKind)
{
    const struct {
        const char* name;
        QString exported;
        QString landed;
    } cases[] = {
        {"a movie", QStringLiteral("/tmp/Trimora-export-1/Clip.mp4"), QStringLiteral("51-look-bold.mp4")},
        {"sound only", QStringLiteral("/tmp/Trimora-export-1/Clip.mp3"), QStringLiteral("51-look-bold.mp3")},
        {"no extension", QStringLiteral("/tmp/Trimora-export-1/Clip"), QStringLiteral("51-look-bold.mp4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportLanding::landedName(QStringLiteral("51-look-bold.mp4"), c.exported), c.landed);
    }
    // A requested name with no extension gets the export's extension: result-plain with /w/a.mp4
    // becomes result-plain.mp4.
    EXPECT_EQ(ExportLanding::landedName(QStringLiteral("result-plain"), QStringLiteral("/w/a.mp4")),
              QStringLiteral("result-plain.mp4"));
}

TEST(ExportLanding, ALandedExportReplacesTheOlderFileAndItsWorkFolderGoes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    const QString work = dir.filePath(QStringLiteral("Trimora-export-1"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/60-motion-pop-bold.mp4"), "older run"));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/Talk.mp4"), "new export"));
    // land moves the export to folder/name, replacing the older run's file of that name, and
    // returns the landed path.
    const QString landed =
        ExportLanding::land(work + QStringLiteral("/Talk.mp4"), folder, QStringLiteral("60-motion-pop-bold.mp4"));
    EXPECT_EQ(landed, folder + QStringLiteral("/60-motion-pop-bold.mp4"));
    EXPECT_EQ(readFile(landed), QByteArray("new export"));
    // The whole work folder is removed, not only the moved file.
    EXPECT_FALSE(QFileInfo::exists(work));

    // A move that cannot happen is the script's error; the export stays.
    ASSERT_TRUE(writeFile(work + QStringLiteral("/Talk.mp4"), "kept"));
    // A destination folder that does not exist makes land throw DemoError, and the exported file
    // stays with its contents.
    const QString missingFolder = dir.filePath(QStringLiteral("no such folder"));
    EXPECT_THROW(ExportLanding::land(work + QStringLiteral("/Talk.mp4"), missingFolder, QStringLiteral("a.mp4")),
                 DemoError);
    EXPECT_EQ(readFile(work + QStringLiteral("/Talk.mp4")), QByteArray("kept"));
}

// describe prints optional progress with at least one decimal (1 becomes Optional(1.0)), prints
// absent progress as nil, and escapes quotes inside the text with backslashes.
TEST(CaptionWait, TheActivityAsTheLogPrintsIt)
{
    const struct {
        CaptionActivity activity;
        QString text;
    } cases[] = {
        {CaptionActivity::idle(), QStringLiteral("idle")},
        {CaptionActivity::working(QStringLiteral("Getting ready…")), QStringLiteral("working(\"Getting ready…\", nil)")},
        {CaptionActivity::working(QStringLiteral("Listening"), 0.5), QStringLiteral("working(\"Listening\", Optional(0.5))")},
        {CaptionActivity::working(QStringLiteral("Listening"), 1), QStringLiteral("working(\"Listening\", Optional(1.0))")},
        {CaptionActivity::failed(QStringLiteral("Say \"hi\"")), QStringLiteral("failed(\"Say \\\"hi\\\"\")")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionWait::describe(c.activity), c.text);
}

} // namespace
