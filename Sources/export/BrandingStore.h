#pragma once

#include "core/branding/Branding.h"
#include "core/branding/BrandingRender.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// The application's one keeper of the channel branding: the settings and the
// logo picture, kept in the "Branding" folder of the library folder. Main
// thread only; its files are small.
class BrandingStore : public QObject {
    Q_OBJECT
public:
    // Reads the settings and the logo from root + "/Branding"; never fails.
    explicit BrandingStore(const QString& root, QObject* parent = nullptr);

    const Branding& branding() const { return m_branding; }
    // Publishes the record and, when it differs from the current one, saves it.
    void setBranding(const Branding& branding);

    // The logo picture in memory, for the form's thumbnail and the overlays.
    const std::optional<QImage>& logo() const { return m_logo; }
    void setLogo(std::optional<QImage> picture);

    // What an export should draw; none when the branding is off or has
    // nothing to draw. A logo whose file has gone is left out, so the export
    // still draws the name.
    std::optional<BrandingRender> render() const;

    // Asks for a picture file and stores it as the logo; a failure is shown in an alert.
    void chooseLogo(QWidget* parent = nullptr);

    // Stores the picture at that place (its orientation applied, at most 1024
    // pixels a side, as PNG) as the new logo; the old logo file is deleted
    // only once the new one is written. Throws BrandingFileError.
    void setLogo(const QUrl& from);

    // Deletes the current logo file, if any; the record and the picture stay.
    void removeLogoFile();

    // The branding folder.
    QString directory() const { return m_directory; }

    // The PNG of a logo picture whose longer side is at most 1024 pixels; none
    // for an empty picture.
    static std::optional<QByteArray> pngData(const QImage& picture);

signals:
    void brandingChanged(const Branding& branding);
    void logoChanged();

private:
    void save();
    QString settingsPath() const;

    QString m_directory;
    Branding m_branding;
    std::optional<QImage> m_logo;
};
