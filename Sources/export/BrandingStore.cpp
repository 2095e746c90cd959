/*
 * Holds the branding record and logo picture in memory, with the record stored as branding.json
 * and the logo as a PNG in the Branding folder. The constructor loads both, falling back to a
 * default record for unreadable settings and dropping a logo whose file cannot be read.
 * setBranding always signals but writes only changes, while setLogo with a picture touches only
 * memory. setLogo with a URL converts the chosen file to PNG, writes it under a fresh name,
 * switches the record to it and then deletes the old file. render gives an export the record and
 * the logo file's location.
 */
#include "export/BrandingStore.h"

#include "core/AppError.h"
#include "core/common/AtomicFile.h"
#include "export/BrandingFileError.h"
#include "core/log/DebugLog.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr int largestLogoSide = 1024;

// The picture at a path with its stored orientation applied; null when unreadable.
QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    // Auto-transform applies the orientation stored in the file, so a rotated photo is read
    // upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QString imageFileFilter()
{
    // The filter lists one wildcard per format the image reader supports, joined by spaces.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

BrandingStore::BrandingStore(const QString& root, QObject* parent)
    : QObject(parent), m_directory(QDir(root).filePath(QStringLiteral("Branding")))
{
    QFile file(settingsPath());
    // With no settings file the record stays default-constructed, and a record that fails to parse
    // is replaced by the default too.
    if (file.open(QIODevice::ReadOnly)) {
        try {
            m_branding = Branding::fromFileData(file.readAll());
        } catch (const AppError&) {
            m_branding = Branding();
        }
    }
    if (m_branding.logoFileName) {
        const QImage picture = readPicture(QDir(m_directory).filePath(*m_branding.logoFileName));
        if (!picture.isNull()) {
            m_logo = picture;
        } else {
            // The logo's file has gone: forget it.
            Branding forgotten = m_branding;
            forgotten.logoFileName.reset();
            // setBranding saves the corrected record so the missing file is not looked for again.
            setBranding(forgotten);
        }
    }
}

QString BrandingStore::settingsPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("branding.json"));
}

void BrandingStore::setBranding(const Branding& branding)
{
    // The signal goes out even for an unchanged record so every listener refills; only a change is
    // written.
    const bool changed = !(branding == m_branding);
    m_branding = branding;
    emit brandingChanged(m_branding);
    if (changed)
        save();
}

void BrandingStore::setLogo(std::optional<QImage> picture)
{
    m_logo = std::move(picture);
    emit logoChanged();
}

void BrandingStore::save()
{
    // Failures are only logged; the record in memory stays, and the next change tries the write
    // again.
    if (!QDir().mkpath(m_directory)) {
        debugLog(QStringLiteral("branding save failed: the folder %1 could not be made").arg(m_directory));
        return;
    }
    try {
        AtomicFile::write(settingsPath(), m_branding.toFileData());
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("branding save failed: ") + error.errorDescription());
    }
}

std::optional<BrandingRender> BrandingStore::render() const
{
    if (!m_branding.isActive())
        return std::nullopt;
    BrandingRender render{m_branding, std::nullopt};
    if (m_branding.logoFileName) {
        const QString path = QDir(m_directory).filePath(*m_branding.logoFileName);
        // A logo is used only if its name has the stored form and the file exists; otherwise the
        // export gets a record without a file name and draws the name alone.
        if (Branding::isStoredLogoFileName(*m_branding.logoFileName) && QFileInfo(path).isFile())
            render.logoURL = QUrl::fromLocalFile(path);
        else
            render.branding.logoFileName.reset();
    }
    // With the logo dropped and no text, nothing is left to draw.
    if (!render.logoURL && !render.branding.hasText())
        return std::nullopt;
    return render;
}

void BrandingStore::chooseLogo(QWidget* parent)
{
    if (parent) {
        // The window is raised and activated so the dialog opens over it.
        parent->window()->raise();
        parent->window()->activateWindow();
    }
    QFileDialog dialog(parent, QStringLiteral("Choose a logo. Images with a transparent background work best."));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(imageFileFilter());
    // A cancelled dialog or an empty selection changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        // Any AppError from storing the picture is shown as a warning titled with the
        // application's display name.
        setLogo(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()));
    } catch (const AppError& error) {
        QMessageBox alert(QMessageBox::Warning, QApplication::applicationDisplayName(), error.errorDescription(),
                          QMessageBox::Ok, parent);
        alert.exec();
    }
}

void BrandingStore::setLogo(const QUrl& from)
{
    const QImage picture = readPicture(from.toLocalFile());
    // A file that cannot be read and a picture that cannot be encoded both report readCorrupt.
    if (picture.isNull())
        throw BrandingFileError::readCorrupt();
    const std::optional<QByteArray> png = pngData(picture);
    if (!png)
        throw BrandingFileError::readCorrupt();
    if (!QDir().mkpath(m_directory))
        throw BrandingFileError::writeFailed(QStringLiteral("the folder %1 could not be made").arg(m_directory));

    // Each pick gets a new name from the first eight characters of a random UUID, upper-cased, so
    // the new file never overwrites the file the record still names.
    const QString name =
        Branding::logoFileNameFor(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper());
    try {
        AtomicFile::write(QDir(m_directory).filePath(name), *png);
    } catch (const AtomicFile::WriteError& error) {
        throw BrandingFileError::writeFailed(error.errorDescription());
    }

    // Only now that the new file is safely written does the old one go.
    const std::optional<QString> previous = m_branding.logoFileName;
    // The picture is set before the record, so logoChanged comes before brandingChanged.
    setLogo(std::optional<QImage>(picture));
    Branding updated = m_branding;
    updated.logoFileName = name;
    setBranding(updated);
    // The old file goes only when a different name was recorded before.
    if (previous && *previous != name)
        QFile::remove(QDir(m_directory).filePath(*previous));
}

void BrandingStore::removeLogoFile()
{
    // The record only ever names a file of the stored form, so this stays inside the folder.
    if (m_branding.logoFileName && Branding::isStoredLogoFileName(*m_branding.logoFileName))
        QFile::remove(QDir(m_directory).filePath(*m_branding.logoFileName));
}

std::optional<QByteArray> BrandingStore::pngData(const QImage& picture)
{
    const double width = picture.deviceIndependentSize().width();
    const double height = picture.deviceIndependentSize().height();
    const int pixelSide = std::max(picture.width(), picture.height());
    const int pointSide = static_cast<int>(std::max(width, height));
    // The larger of the pixel and point sides is used so a high-density picture keeps its pixels:
    // a 400 × 300 picture at ratio 2 measures 200 × 150 points, gets side 400 and scale 2, and
    // comes out 400 × 300 unscaled.
    const int side = std::max(pixelSide, pointSide);
    // An empty picture has side 0 and gives no PNG.
    if (side < 1 || !(width > 0) || !(height > 0))
        return std::nullopt;
    const int target = std::min(side, largestLogoSide);
    const double scale = target / std::max(width, height);
    // A 3000 × 2000 picture at ratio 1 gets target 1024 and scale 1024 / 3000, giving 1024 × 683.
    const QSize size(std::max(1L, std::lround(width * scale)), std::max(1L, std::lround(height * scale)));

    QImage scaled = picture.size() == size ? picture
                                           : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio is reset so the PNG carries its plain pixel size.
    scaled.setDevicePixelRatio(1);
    if (scaled.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(scaled))
        return std::nullopt;
    return data;
}
