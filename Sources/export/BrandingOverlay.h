#pragma once

#include "core/branding/Branding.h"
#include "core/branding/BrandingOverlayLayout.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The branding drawn over a video preview where, and as large as, the export
// will burn it in. It draws only the branding and lets every click through;
// the host decides when it is shown.
class BrandingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BrandingOverlay(QWidget* parent = nullptr);

    void setBranding(const Branding& branding);
    void setLogo(const std::optional<QImage>& logo);
    // The output frame in pixels, the size the export's layout is made from.
    void setVideoSize(const QSizeF& videoSize);

    const Branding& branding() const { return m_branding; }
    // Where the branding falls in the widget's current size.
    BrandingOverlayLayout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Branding m_branding;
    std::optional<QImage> m_logo;
    QSizeF m_videoSize;
    mutable QImage m_scaledLogo; // the logo at its last drawn size
};
