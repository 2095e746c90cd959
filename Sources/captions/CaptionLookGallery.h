#pragma once

#include "core/captions/CaptionStyle.h"

#include <QWidget>

#include <functional>

class CaptionLookTile;
class CaptionStyleBinding;
class QLabel;

// "Style": a grid of samples, one per caption look whose font this computer
// has (and always the look in use); a click chooses that look and changes
// nothing else of the style.
class CaptionLookGallery : public QWidget {
    Q_OBJECT
public:
    explicit CaptionLookGallery(CaptionStyleBinding* style, QWidget* parent = nullptr);

    // The looks shown, in order: those whose font is installed, and the current one.
    static QList<CaptionStyle::Look> shownLooks(const CaptionStyle& style,
                                                const std::function<bool(const QString&)>& isInstalled);

    QList<CaptionLookTile*> tiles() const { return m_tiles; }
    // Columns that fit a width: each at least a tile's minimum wide.
    static int columns(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    CaptionStyleBinding* m_style;
    QLabel* m_title;
    QList<CaptionLookTile*> m_tiles;
};
