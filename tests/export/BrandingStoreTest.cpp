/*
 * Tests for BrandingStore: reading and writing branding.json in the root's Branding folder,
 * storing logos, and building the render used for exports. The store writes the settings file only
 * when the record changes. It drops logo names whose file is missing or that point outside its
 * folder, and it stores each chosen picture as a scaled PNG under a new name, deleting the
 * previous one. Helpers write source pictures, a JPEG carrying an Exif orientation, and raw
 * settings files placed where the store reads them.
 */
#include "export/BrandingStore.h"

#include "export/BrandingFileError.h"
#include "core/log/DebugLog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writePicture(const QString& path, int width, int height, QColor colour = Qt::red)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    return path;
}

// A JPEG with an Exif block that holds only the orientation tag, as cameras and phones write it.
bool writeJpegWithOrientation(const QImage& picture, quint16 orientation, const QString& path)
{
    // The picture is encoded to JPEG in memory first. An APP1 segment holding the Exif block is
    // then spliced in.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "jpeg"))
        return false;
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8); // big-endian TIFF, first directory at 8
    exif += QByteArray("\0\x01", 2); // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, one value
    exif += char(orientation >> 8);
    exif += char(orientation & 0xff);
    exif += QByteArray("\0\0\0\0\0\0", 6); // padding, no next directory
    QByteArray segment("\xff\xe1", 2);
    // The segment's length field counts its own two bytes plus the payload, and is written high
    // byte first.
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    jpeg.insert(2, segment); // right after the start-of-image marker
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

QJsonObject settingsFile(const BrandingStore& store)
{
    QFile file(QDir(store.directory()).filePath(QStringLiteral("branding.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeSettings(const QString& root, const QByteArray& json)
{
    // The file is written straight to Branding/branding.json under the root, where the store reads
    // it, without going through the store.
    QDir().mkpath(root + QStringLiteral("/Branding"));
    QFile file(root + QStringLiteral("/Branding/branding.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

QStringList logoFiles(const BrandingStore& store)
{
    return QDir(store.directory()).entryList({QStringLiteral("logo-*")}, QDir::Files);
}

} // namespace

TEST(BrandingStore, FirstStartHasTheDefaultsAndWritesOnTheFirstChange)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    // On first start the record has its defaults, and no folder exists yet.
    EXPECT_EQ(store.branding(), Branding());
    EXPECT_FALSE(store.logo());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Branding"))));

    // Setting an equal record writes nothing, so the Branding folder still does not exist.
    store.setBranding(store.branding()); // equal: nothing written
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Branding"))));

    Branding changed = store.branding();
    changed.text = QStringLiteral("@me ");
    QSignalSpy spy(&store, &BrandingStore::brandingChanged);
    // A real change emits brandingChanged once and writes the file. The text is kept untrimmed,
    // and no logoFileName key is written while there is no logo.
    store.setBranding(changed);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(settingsFile(store).value(QStringLiteral("text")).toString(), QStringLiteral("@me "));
    EXPECT_FALSE(settingsFile(store).contains(QStringLiteral("logoFileName")));

    // A second store on the same root reads the changed record back.
    BrandingStore reopened(root.path());
    EXPECT_EQ(reopened.branding(), changed);
}

TEST(BrandingStore, AnUnreadableSettingsFileGivesTheDefaultsAndLeavesTheOldLogo)
{
    QTemporaryDir root;
    writeSettings(root.path(), R"({"isEnabled": true, "position": "topCenter", "logoFileName": "logo-0A1B2C3D.png"})");
    writePicture(root.filePath(QStringLiteral("Branding/logo-0A1B2C3D.png")), 20, 20);

    BrandingStore store(root.path());
    // This file is not accepted, so the whole record falls back to the defaults rather than
    // keeping any of its fields. The logo file it named is left on disk.
    EXPECT_EQ(store.branding(), Branding());
    EXPECT_FALSE(store.logo());
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("Branding/logo-0A1B2C3D.png"))));
    // Not rewritten until the next change.
    EXPECT_EQ(settingsFile(store).value(QStringLiteral("position")).toString(), QStringLiteral("topCenter"));
}

TEST(BrandingStore, ALogoWhoseFileHasGoneIsForgottenAtStart)
{
    QTemporaryDir root;
    // The named logo file does not exist. The name is dropped, the other fields are kept, and the
    // file is rewritten without the key.
    writeSettings(root.path(), R"({"isEnabled": true, "text": "@me", "logoFileName": "logo-0A1B2C3D.png"})");
    BrandingStore store(root.path());
    EXPECT_FALSE(store.branding().logoFileName);
    EXPECT_FALSE(store.logo());
    EXPECT_EQ(store.branding().text, QStringLiteral("@me"));
    EXPECT_FALSE(settingsFile(store).contains(QStringLiteral("logoFileName")));
    EXPECT_EQ(settingsFile(store).value(QStringLiteral("isEnabled")).toBool(), true);
}

TEST(BrandingStore, LogosAreStoredScaledAsPngUnderAFreshName)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    struct Case {
        int width, height;
        QSize stored;
    };
    // The longest side is capped at 1024 and the aspect ratio kept. 4000×3000 becomes 1024×768,
    // and 300×1500 becomes 1024 high by 300×1024/1500 = 204.8, rounded to 205. Pictures at or
    // below the cap, such as 500×200 and 1024×10, keep their size.
    for (const Case& c : {Case{4000, 3000, QSize(1024, 768)}, Case{500, 200, QSize(500, 200)},
                          Case{300, 1500, QSize(205, 1024)}, Case{1024, 10, QSize(1024, 10)}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QStringList before = logoFiles(store);
        // The source is rewritten at the same path each round. Each setLogo must still produce a
        // fresh name and delete the previous stored file.
        const QString source = writePicture(root.filePath(QStringLiteral("source.png")), c.width, c.height);
        QSignalSpy logoSpy(&store, &BrandingStore::logoChanged);
        store.setLogo(QUrl::fromLocalFile(source));
        EXPECT_EQ(logoSpy.count(), 1);

        ASSERT_TRUE(store.branding().logoFileName);
        const QString name = *store.branding().logoFileName;
        EXPECT_TRUE(Branding::isStoredLogoFileName(name)) << name.toStdString();
        EXPECT_EQ(logoFiles(store), QStringList{name}); // the previous logo's file is gone
        EXPECT_FALSE(before.contains(name));
        EXPECT_EQ(settingsFile(store).value(QStringLiteral("logoFileName")).toString(), name);

        QImageReader stored(QDir(store.directory()).filePath(name));
        EXPECT_EQ(stored.format(), QByteArray("png"));
        EXPECT_EQ(stored.size(), c.stored);
        ASSERT_TRUE(store.logo());
        // logo() gives the picture as it was read, not the scaled stored copy.
        EXPECT_EQ(store.logo()->size(), QSize(c.width, c.height)); // the picture as loaded
    }
}

TEST(BrandingStore, ALogoIsReadWithItsOrientationApplied)
{
    QTemporaryDir root;
    // 40 × 20 pixels stored, tagged "rotate 90° clockwise to show": upright it is 20 × 40.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString source = root.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(writeJpegWithOrientation(picture, 6, source));
    // With auto-transform off, the reader shows the raw 40×20. The 20×40 expected below can
    // therefore only come from the orientation being applied.
    QImageReader plain(source);
    plain.setAutoTransform(false);
    ASSERT_EQ(plain.size(), QSize(40, 20));

    BrandingStore store(root.path());
    store.setLogo(QUrl::fromLocalFile(source));
    EXPECT_EQ(QImageReader(QDir(store.directory()).filePath(*store.branding().logoFileName)).size(), QSize(20, 40));
    EXPECT_EQ(store.logo()->size(), QSize(20, 40));
}

TEST(BrandingStore, PicturesThatCannotBeReadFailAndChangeNothing)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    store.setLogo(QUrl::fromLocalFile(writePicture(root.filePath(QStringLiteral("first.png")), 30, 30)));
    const Branding before = store.branding();

    QFile text(root.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A file that is not a picture and a file that does not exist both fail with readCorrupt and a
    // description.
    for (const QString& path : {text.fileName(), root.filePath(QStringLiteral("missing.png"))}) {
        try {
            store.setLogo(QUrl::fromLocalFile(path));
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const BrandingFileError& error) {
            EXPECT_EQ(error.kind(), BrandingFileError::Kind::readCorrupt);
            EXPECT_FALSE(error.errorDescription().isEmpty());
        }
    }
    // After both failures the record and the stored logo file are as before.
    EXPECT_EQ(store.branding(), before);
    EXPECT_EQ(logoFiles(store), QStringList{*before.logoFileName});

    // pngData gives nothing for a null image and for a zero-width one.
    EXPECT_FALSE(BrandingStore::pngData(QImage()));
    EXPECT_FALSE(BrandingStore::pngData(QImage(0, 10, QImage::Format_ARGB32)));
}

TEST(BrandingStore, AFolderThatCannotBeMadeFailsTheLogoAndLogsTheSave)
{
    QTemporaryDir root;
    // A plain file named Branding stops the store from making its folder.
    QFile blocker(root.filePath(QStringLiteral("Branding")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    BrandingStore store(root.path());

    EXPECT_THROW(store.setLogo(QUrl::fromLocalFile(writePicture(root.filePath(QStringLiteral("a.png")), 8, 8))),
                 BrandingFileError);
    EXPECT_FALSE(store.branding().logoFileName);

    Branding changed = store.branding();
    changed.isEnabled = true;
    // Saving fails here but does not throw. The change is kept in memory and the failure goes to
    // the debug log.
    store.setBranding(changed);
    EXPECT_TRUE(store.branding().isEnabled); // kept in memory
    QFile log(debugLogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("branding save failed: "));
}

TEST(BrandingStore, RemovingALogoNamedOutsideTheFolderDeletesNothing)
{
    QTemporaryDir root;
    const QString outside = root.filePath(QStringLiteral("x"));
    for (const QString& path : {outside, root.filePath(QStringLiteral("x.png"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Each name resolves outside the store's folder, which is Branding under the root. For
    // example, "../x" is the root's own file x.
    for (const char* name : {"../x", "../x.png", "/tmp/../" }) {
        SCOPED_TRACE(name);
        writeSettings(root.path(), QJsonDocument(QJsonObject{{QStringLiteral("isEnabled"), true},
                                                            {QStringLiteral("text"), QStringLiteral("@me")},
                                                            {QStringLiteral("logoFileName"),
                                                             QString::fromUtf8(name)}})
                                       .toJson());
        BrandingStore store(root.path());
        // Such a name is dropped at load, so removeLogoFile deletes nothing. The render still
        // exists, since the name "@me" remains, but it has no logo URL.
        EXPECT_FALSE(store.branding().logoFileName);
        store.removeLogoFile();
        EXPECT_TRUE(QFileInfo::exists(outside));
        EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("x.png"))));
        ASSERT_TRUE(store.render());
        EXPECT_FALSE(store.render()->logoURL);

        // Not even set from inside the program does such a name reach a file.
        Branding forced = store.branding();
        // The same names set through setBranding still reach no file and give no logo URL.
        forced.logoFileName = QString::fromUtf8(name);
        store.setBranding(forced);
        store.removeLogoFile();
        EXPECT_TRUE(QFileInfo::exists(outside));
        EXPECT_FALSE(store.render()->logoURL);
    }
}

TEST(BrandingStore, Render)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    EXPECT_FALSE(store.render()); // disabled

    Branding branding(true, QStringLiteral("  \n"), std::nullopt, Branding::Position::topLeading, 4);
    store.setBranding(branding);
    // Enabled with only whitespace and no logo gives no render, because there is nothing to draw.
    EXPECT_FALSE(store.render()); // enabled, but nothing to draw

    branding.text = QStringLiteral("@me");
    store.setBranding(branding);
    ASSERT_TRUE(store.render());
    // With a name and no logo, the render is the record itself with no logo URL.
    EXPECT_EQ(*store.render(), (BrandingRender{branding, std::nullopt}));

    store.setLogo(QUrl::fromLocalFile(writePicture(root.filePath(QStringLiteral("a.png")), 50, 20)));
    const QString logoPath = QDir(store.directory()).filePath(*store.branding().logoFileName);
    ASSERT_TRUE(store.render());
    // Once a logo is stored, the render points at its file in the store's folder.
    EXPECT_EQ(store.render()->logoURL, QUrl::fromLocalFile(logoPath));
    EXPECT_EQ(store.render()->branding, store.branding());

    branding = store.branding();
    branding.isEnabled = false;
    store.setBranding(branding);
    EXPECT_FALSE(store.render());
}

TEST(BrandingStore, ALogoWhoseFileWentMissingIsLeftOutOfTheExport)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    store.setLogo(QUrl::fromLocalFile(writePicture(root.filePath(QStringLiteral("a.png")), 50, 20)));
    Branding branding = store.branding();
    branding.isEnabled = true;
    store.setBranding(branding);
    ASSERT_TRUE(QFile::remove(QDir(store.directory()).filePath(*store.branding().logoFileName)));

    // Logo only: nothing left to draw, so no branding rather than a failing export.
    EXPECT_FALSE(store.render());

    branding.text = QStringLiteral("@me");
    store.setBranding(branding);
    ASSERT_TRUE(store.render());
    // With a name, the render keeps the name but leaves out both the logo URL and the logo file
    // name in its copy of the record.
    EXPECT_FALSE(store.render()->logoURL);
    EXPECT_FALSE(store.render()->branding.logoFileName);
    EXPECT_EQ(store.render()->branding.text, QStringLiteral("@me"));
}
