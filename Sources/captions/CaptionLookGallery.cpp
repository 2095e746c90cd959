/*
 * Shows one sample tile per caption look whose font is installed, plus the look in use, in a grid
 * under a title. rebuild runs on every change of the style binding. It recreates the tiles only
 * when the list of shown looks differs, then hands every tile the new style and selection and lays
 * them out. place and heightForWidth share the same arithmetic (title, spacing, then rows of
 * columns(width) tiles with spacing between), so the height the layout reserves matches where the
 * tiles land.
 */
#include "captions/CaptionLookGallery.h"

#include "captions/CaptionLookTile.h"
#include "captions/CaptionStyleBinding.h"
#include "kit/CaptionFont.h"

#include <QLabel>

namespace {
constexpr int spacing = 6;
} // namespace

CaptionLookGallery::CaptionLookGallery(CaptionStyleBinding* style, QWidget* parent)
    : QWidget(parent), m_style(style), m_title(new QLabel(QStringLiteral("Style"), this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the layout ask how tall the grid is at a given width, since the number
    // of rows depends on it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_style, &CaptionStyleBinding::changed, this, &CaptionLookGallery::rebuild);
    rebuild();
}

QList<CaptionStyle::Look> CaptionLookGallery::shownLooks(const CaptionStyle& style,
                                                         const std::function<bool(const QString&)>& isInstalled)
{
    QList<CaptionStyle::Look> shown;
    for (const CaptionStyle::Look look : CaptionStyle::allCases<CaptionStyle::Look>()) {
        // Only the sample's font name is read from these metrics, to ask whether that font is
        // installed.
        const CaptionMetrics metrics(CaptionLookTile::sampleStyle(style, look), 1080, 1920);
        // The look in use stays listed even when its font is missing, so the selected tile never
        // disappears from the grid.
        if (look == style.look || isInstalled(metrics.fontPostScriptName))
            shown.append(look);
    }
    return shown;
}

int CaptionLookGallery::columns(int width)
{
    // Worked example: 324 wide gives (324 + 6) / 110 = 3 columns, exactly three 104-pixel tiles
    // with two gaps. 323 wide gives 2, and anything under 104 still gives 1.
    return std::max(1, (width + spacing) / (CaptionLookTile::minimumWidth + spacing));
}

void CaptionLookGallery::rebuild()
{
    const CaptionStyle style = m_style->value();
    const QList<CaptionStyle::Look> looks = shownLooks(style, &CaptionFont::isInstalled);
    QList<CaptionStyle::Look> current;
    for (const CaptionLookTile* tile : std::as_const(m_tiles))
        current.append(tile->look());
    // Tiles are recreated only when the shown looks or their order change; otherwise the same
    // widgets are kept, and updateGeometry tells the layout that the height may have changed.
    if (current != looks) {
        qDeleteAll(m_tiles);
        m_tiles.clear();
        for (const CaptionStyle::Look look : looks) {
            auto* tile = new CaptionLookTile(look, style, look == style.look, this);
            connect(tile, &CaptionLookTile::clicked, this, [this, look] {
                // Reads the style at click time rather than the captured one, so fields changed
                // since the rebuild are kept and only the look is replaced.
                CaptionStyle chosen = m_style->value();
                chosen.look = look;
                m_style->set(chosen);
            });
            tile->show();
            m_tiles.append(tile);
        }
        updateGeometry();
    }
    // Samples are drawn in the user's own settings, so tiles that were kept need the new style
    // too.
    for (CaptionLookTile* tile : std::as_const(m_tiles))
        tile->set(style, tile->look() == style.look);
    place();
}

int CaptionLookGallery::heightForWidth(int width) const
{
    // Rows round up: 5 tiles in 2 columns make 3 rows. The tile height is taken from the first
    // tile.
    const int rows = m_tiles.isEmpty() ? 0 : int((m_tiles.size() + columns(width) - 1) / columns(width));
    const int tile = m_tiles.isEmpty() ? 0 : m_tiles.first()->sizeHint().height();
    return m_title->sizeHint().height() + spacing + rows * tile + std::max(0, rows - 1) * spacing;
}

QSize CaptionLookGallery::sizeHint() const
{
    const int width = 3 * CaptionLookTile::minimumWidth + 2 * spacing;
    return {width, heightForWidth(width)};
}

QSize CaptionLookGallery::minimumSizeHint() const
{
    return {CaptionLookTile::minimumWidth, heightForWidth(CaptionLookTile::minimumWidth)};
}

void CaptionLookGallery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CaptionLookGallery::place()
{
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(0, 0, width(), titleHeight);
    const int count = columns(width());
    // Integer division leaves any remainder unused at the right: 330 wide in 3 columns gives tiles
    // of (330 - 12) / 3 = 106.
    const int tileWidth = (width() - (count - 1) * spacing) / count;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i / count);
        const int column = int(i % count);
        const int height = m_tiles[i]->sizeHint().height();
        m_tiles[i]->setGeometry(column * (tileWidth + spacing), titleHeight + spacing + row * (height + spacing),
                                tileWidth, height);
    }
}
