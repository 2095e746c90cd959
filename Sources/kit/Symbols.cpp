/*
 * Turns symbol names made of dot-separated parts into pictures. A symbol listed with a theme name
 * is drawn from that icon theme's SVG file, recoloured; any other symbol, or one whose file is
 * missing or unreadable, is drawn by hand in a 24 × 24 box. themeFile looks the symbol up in the
 * table, searches the icon folders for it and caches the answer. paint tries that file first and
 * falls back to paintDrawn, which splits the name into a base glyph plus parts choosing an
 * outline, a fill and variants. icon() and applicationIcon() wrap these pictures in QIcons.
 */
#include "kit/Symbols.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

namespace {

// Pairs a symbol name with the theme icon to look for; a null theme marks a symbol that is always
// drawn by hand.
struct Entry {
    const char* symbol;
    const char* theme;
};

// Symbol name → breeze icon name. The theme's pictures for some names show
// something else (a dotted frame for the magnifiers and the crop, a π for
// text, a plain square for the filled checkmarks, three dots for fitting):
// those, with none, are always our own drawing.
constexpr Entry table[] = {
    {"play.fill", "media-playback-start"},
    {"pause.fill", "media-playback-pause"},
    {"waveform", "view-media-visualization"},
    {"xmark", "window-close"},
    {"xmark.circle.fill", "dialog-close"},
    {"checkmark.circle.fill", nullptr},
    {"checkmark.circle", "emblem-ok"},
    {"checkmark.seal.fill", nullptr},
    {"exclamationmark.triangle.fill", nullptr},
    {"exclamationmark.circle.fill", "emblem-important"},
    {"exclamationmark.bubble", "data-warning"},
    {"person.fill.viewfinder", "user-identity"},
    {"person.crop.rectangle.stack", "view-split-top-bottom"},
    {"arrow.uturn.backward.circle", "edit-undo"},
    {"arrow.uturn.backward", "edit-undo"},
    {"arrow.counterclockwise", "edit-reset"},
    {"captions.bubble", nullptr},
    {"captions.bubble.fill", nullptr},
    {"speaker.slash", "audio-volume-muted"},
    {"speaker.slash.fill", "audio-volume-muted"},
    {"doc.on.clipboard", "edit-paste"},
    {"square.and.arrow.up", "document-share"},
    {"square.and.arrow.up.circle.fill", "document-share"},
    {"square.and.arrow.down", "document-save"},
    {"film", "camera-video"},
    {"film.stack", "view-media-playlist"},
    {"film.stack.fill", "view-media-playlist"},
    {"rectangle.center.inset.filled", nullptr},
    {"rectangle.stack.badge.plus", "media-playlist-append"},
    {"plus.magnifyingglass", nullptr},
    {"minus.magnifyingglass", nullptr},
    {"magnifyingglass", "edit-find"},
    {"arrow.down.circle", "download"},
    {"arrow.down.to.line", "go-bottom"},
    {"arrow.up.and.down", "transform-move-vertical"},
    {"arrow.left.and.right.square", nullptr},
    {"arrow.right", "arrow-right"},
    {"arrow.left", "arrow-left"},
    {"chevron.right", "go-next"},
    {"sidebar.trailing", "sidebar-expand-right"},
    {"plus", "list-add"},
    {"plus.circle.fill", "list-add"},
    {"pin.fill", "window-pin"},
    {"info.circle", "help-about"},
    {"forward.end.fill", "media-skip-forward"},
    {"backward.end.fill", "media-skip-backward"},
    {"ellipsis.circle", "view-more-horizontal"},
    {"clock.arrow.circlepath", "view-history"},
    {"clock", "clock"},
    {"crop", nullptr},
    {"link", "link"},
    {"pencil", "document-edit"},
    {"repeat", "media-playlist-repeat"},
    {"scissors", "edit-cut"},
    {"textformat", nullptr},
    {"trash", "edit-delete"},
    {"folder", "folder"},
    {"power", "system-shutdown"},
};

// Returns the first file found: the symbolic variant in any category first, then plain files size
// by size, 22 before 16 and then upward, every category at one size before the next. Roots lacking
// the theme folder are skipped; an empty result means no root has the file.
QString findThemeFile(const QString& name)
{
    static const QStringList categories{QStringLiteral("actions"), QStringLiteral("status"), QStringLiteral("emblems"),
                                        QStringLiteral("places"),  QStringLiteral("devices"), QStringLiteral("mimetypes")};
    static const QStringList sizes{QStringLiteral("22"), QStringLiteral("16"), QStringLiteral("24"),
                                   QStringLiteral("32"), QStringLiteral("48"), QStringLiteral("64")};
    QStringList roots = QIcon::themeSearchPaths();
    // The common system folder is searched as well, after the paths Qt reports.
    roots << QStringLiteral("/usr/share/icons");
    for (const QString& root : std::as_const(roots)) {
        const QString theme = root + QStringLiteral("/breeze/");
        if (!QDir(theme).exists())
            continue;
        for (const QString& category : categories) {
            // For edit-undo this is actions/symbolic/edit-undo-symbolic.svg inside the theme
            // folder, then the same in status, emblems and the rest.
            const QString symbolic = theme + category + QStringLiteral("/symbolic/") + name + QStringLiteral("-symbolic.svg");
            if (QFile::exists(symbolic))
                return symbolic;
        }
        for (const QString& size : sizes)
            for (const QString& category : categories) {
                const QString file = theme + category + QLatin1Char('/') + size + QLatin1Char('/') + name + QStringLiteral(".svg");
                if (QFile::exists(file))
                    return file;
            }
    }
    return {};
}

// The theme's pictures take their main colour from "currentColor"; drawing
// them in another colour means putting that colour there.
bool paintThemeFile(QPainter& painter, const QRectF& rect, const QString& file, const QColor& color)
{
    // Returns false when the file cannot be read or parsed, which lets paint fall back to the
    // drawn picture.
    QFile svg(file);
    if (!svg.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = svg.readAll();
    // HexRgb carries no alpha: a half-transparent red gives "#ff0000"; the alpha is applied below
    // as painter opacity.
    const QByteArray colour = color.name(QColor::HexRgb).toLatin1();
    text.replace("currentColor", colour);
    QSvgRenderer renderer(text);
    if (!renderer.isValid())
        return false;
    // An SVG with no usable size of its own is treated as 16 × 16 so there is a ratio to scale.
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSizeF(16, 16);
    // Fits the picture inside rect keeping its proportions and centres it: 16 × 16 in a 32 × 24
    // rect becomes 24 × 24 placed 4 units in from the left.
    const QSizeF fitted = size.scaled(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    painter.save();
    // Multiplied into the painter's current opacity, which save and restore put back afterwards.
    painter.setOpacity(painter.opacity() * color.alphaF());
    renderer.render(&painter, target);
    painter.restore();
    return true;
}

// ---- Drawn pictures, in a 24 × 24 box ----

QPainterPath arrow(QPointF from, QPointF to)
{
    // A shaft plus two barbs 6 units back from the tip and 5 to either side: from (4, 12) to (20,
    // 12) the barbs end at (14, 17) and (14, 7). The two points must differ, as the direction is
    // divided by their distance.
    QPainterPath path(from);
    path.lineTo(to);
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    path.moveTo(to - direction * 6 + normal * 5);
    path.lineTo(to);
    path.lineTo(to - direction * 6 - normal * 5);
    return path;
}

// Draws the glyph named by base in the 24 × 24 box with a 2.2-wide round-capped pen, the other
// parts choosing variants; solid shapes go through fill, which swaps the pen for a brush and
// restores the painter after. A base matching no branch ends in the last one.
void drawGlyph(QPainter& p, const QString& base, const QStringList& parts, const QColor& color)
{
    QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto fill = [&p, &color](const QPainterPath& path) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
        p.restore();
    };

    if (base == QLatin1String("play")) {
        QPainterPath path(QPointF(7, 4));
        path.lineTo(20, 12);
        path.lineTo(7, 20);
        path.closeSubpath();
        fill(path);
    } else if (base == QLatin1String("pause")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
        path.addRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
        fill(path);
    } else if (base == QLatin1String("waveform")) {
        // Seven bars 3 units apart, x from 3 to 21, each centred on y = 12.
        const double heights[] = {6, 12, 18, 10, 16, 8, 4};
        for (int i = 0; i < 7; ++i)
            p.drawLine(QPointF(3 + i * 3, 12 - heights[i] / 2), QPointF(3 + i * 3, 12 + heights[i] / 2));
    } else if (base == QLatin1String("xmark")) {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (base == QLatin1String("checkmark")) {
        QPainterPath path(QPointF(5, 12.5));
        path.lineTo(10, 17.5);
        path.lineTo(19, 6.5);
        p.drawPath(path);
    } else if (base == QLatin1String("exclamationmark")) {
        p.drawLine(QPointF(12, 6), QPointF(12, 14));
        // With the 2.2 round-capped pen a point shows as a round dot.
        p.drawPoint(QPointF(12, 18));
    } else if ((base == QLatin1String("plus") || base == QLatin1String("minus")) &&
               parts.contains(QLatin1String("magnifyingglass"))) {
        // A lens with the sign inside it.
        p.drawEllipse(QPointF(10, 10), 7, 7);
        // The handle starts just outside the ring: 10 + 7 × cos 45° ≈ 14.95, so 15.2.
        p.drawLine(QPointF(15.2, 15.2), QPointF(20.5, 20.5));
        p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
        if (base == QLatin1String("plus"))
            p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    } else if (base == QLatin1String("plus")) {
        // Only a plus without the magnifier part gets here, as the branch above takes
        // plus.magnifyingglass first.
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (base == QLatin1String("minus")) {
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (base == QLatin1String("power")) {
        QPainterPath ring;
        // Open at the top, where the stroke comes down into it.
        ring.arcMoveTo(QRectF(4.5, 5, 15, 15), 120);
        // 300° counterclockwise from 120° ends at 60°, leaving the 60° around the top open for the
        // stroke.
        ring.arcTo(QRectF(4.5, 5, 15, 15), 120, 300);
        p.drawPath(ring);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 11));
    } else if (base == QLatin1String("arrow")) {
        if (parts.contains(QLatin1String("uturn")) || parts.contains(QLatin1String("counterclockwise"))) {
            // A line up from (18, 18), a half-circle over the top to (6, 12), then a short arrow
            // pointing down; uturn and counterclockwise share it.
            QPainterPath path;
            path.moveTo(18, 18);
            path.arcTo(QRectF(6, 6, 12, 12), 0, 180);
            p.drawPath(path);
            p.drawPath(arrow(QPointF(6, 10), QPointF(6, 13)));
        } else if (parts.contains(QLatin1String("left")) && parts.contains(QLatin1String("right"))) {
            // The two-headed cases are tested before plain left and right, or left.and.right would
            // get a single head.
            p.drawPath(arrow(QPointF(12, 12), QPointF(4, 12)));
            p.drawPath(arrow(QPointF(12, 12), QPointF(20, 12)));
        } else if (parts.contains(QLatin1String("up")) && parts.contains(QLatin1String("down"))) {
            p.drawPath(arrow(QPointF(12, 12), QPointF(12, 4)));
            p.drawPath(arrow(QPointF(12, 12), QPointF(12, 20)));
        } else if (parts.contains(QLatin1String("left"))) {
            p.drawPath(arrow(QPointF(20, 12), QPointF(4, 12)));
        } else if (parts.contains(QLatin1String("right"))) {
            p.drawPath(arrow(QPointF(4, 12), QPointF(20, 12)));
        } else {
            // Any other arrow points down, as in arrow.down.circle; a line part adds the bar it
            // stops at, as in arrow.down.to.line.
            p.drawPath(arrow(QPointF(12, 4), QPointF(12, 17)));
            if (parts.contains(QLatin1String("line")))
                p.drawLine(QPointF(5, 20), QPointF(19, 20));
        }
    } else if (base == QLatin1String("chevron")) {
        QPainterPath path(QPointF(9, 5));
        path.lineTo(16, 12);
        path.lineTo(9, 19);
        p.drawPath(path);
    } else if (base == QLatin1String("person")) {
        QPainterPath path;
        path.addEllipse(QPointF(12, 9), 3.5, 3.5);
        path.moveTo(5.5, 19);
        path.cubicTo(6, 13, 18, 13, 18.5, 19);
        path.closeSubpath();
        fill(path);
        // viewfinder and rectangle frame the figure, as in person.fill.viewfinder and
        // person.crop.rectangle.stack.
        if (parts.contains(QLatin1String("viewfinder")) || parts.contains(QLatin1String("rectangle")))
            p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 4, 4);
    } else if (base == QLatin1String("speaker")) {
        QPainterPath path(QPointF(3, 9));
        path.lineTo(7, 9);
        path.lineTo(12, 5);
        path.lineTo(12, 19);
        path.lineTo(7, 15);
        path.lineTo(3, 15);
        path.closeSubpath();
        fill(path);
        if (parts.contains(QLatin1String("slash")))
            p.drawLine(QPointF(15, 8), QPointF(21, 16));
    } else if (base == QLatin1String("captions") || base == QLatin1String("textformat")) {
        // captions and textformat share one drawing: a box with two lines of text.
        p.drawRoundedRect(QRectF(3, 5, 18, 13), 3, 3);
        p.drawLine(QPointF(7, 10), QPointF(17, 10));
        p.drawLine(QPointF(7, 14), QPointF(13, 14));
    } else if (base == QLatin1String("doc") || base == QLatin1String("film")) {
        // doc and film share the page; film adds sprocket dots at y = 6, 10, 14 and 18 down both
        // sides, doc a single line.
        p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        if (base == QLatin1String("film"))
            for (int y = 6; y <= 18; y += 4) {
                p.drawPoint(QPointF(8, y));
                p.drawPoint(QPointF(16, y));
            }
        else
            p.drawLine(QPointF(9, 9), QPointF(15, 9));
    } else if (base == QLatin1String("square")) {
        // A tray open at the top, its rim stopping at x = 8 and 16 to leave room for the arrow at
        // x = 12.
        QPainterPath box(QPointF(8, 10));
        box.lineTo(5, 10);
        box.lineTo(5, 21);
        box.lineTo(19, 21);
        box.lineTo(19, 10);
        box.lineTo(16, 10);
        p.drawPath(box);
        // up sends the arrow out of the tray; anything else brings it down into it.
        if (parts.contains(QLatin1String("up")))
            p.drawPath(arrow(QPointF(12, 15), QPointF(12, 3)));
        else
            p.drawPath(arrow(QPointF(12, 3), QPointF(12, 16)));
    } else if (base == QLatin1String("info")) {
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
    } else if (base == QLatin1String("ellipsis")) {
        for (int x : {7, 12, 17})
            p.drawPoint(QPointF(x, 12));
    } else if (base == QLatin1String("clock")) {
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(12, 12), QPointF(12, 7));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14));
    } else if (base == QLatin1String("pin")) {
        QPainterPath path;
        path.addEllipse(QPointF(12, 8), 5, 5);
        fill(path);
        p.drawLine(QPointF(12, 13), QPointF(12, 21));
    } else if (base == QLatin1String("crop")) {
        QPainterPath path(QPointF(7, 3));
        path.lineTo(7, 17);
        path.lineTo(21, 17);
        path.moveTo(3, 7);
        path.lineTo(17, 7);
        path.lineTo(17, 21);
        p.drawPath(path);
    } else if (base == QLatin1String("link")) {
        p.drawRoundedRect(QRectF(3, 9, 10, 6), 3, 3);
        p.drawRoundedRect(QRectF(11, 9, 10, 6), 3, 3);
    } else if (base == QLatin1String("pencil")) {
        p.drawLine(QPointF(5, 19), QPointF(17, 7));
        p.drawLine(QPointF(15, 5), QPointF(19, 9));
    } else if (base == QLatin1String("repeat")) {
        p.drawRoundedRect(QRectF(5, 7, 14, 10), 3, 3);
        p.drawPath(arrow(QPointF(14, 7), QPointF(18, 7)));
    } else if (base == QLatin1String("scissors")) {
        p.drawEllipse(QPointF(7, 17), 3, 3);
        p.drawEllipse(QPointF(17, 17), 3, 3);
        p.drawLine(QPointF(9, 15), QPointF(17, 4));
        p.drawLine(QPointF(15, 15), QPointF(7, 4));
    } else if (base == QLatin1String("trash")) {
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawRoundedRect(QRectF(6, 7, 12, 14), 2, 2);
    } else if (base == QLatin1String("folder")) {
        QPainterPath path(QPointF(3, 6));
        path.lineTo(9, 6);
        path.lineTo(11, 8);
        path.lineTo(21, 8);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        p.drawPath(path);
    } else if (base == QLatin1String("magnifyingglass")) {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    } else if (base == QLatin1String("forward") || base == QLatin1String("backward")) {
        const bool forward = base == QLatin1String("forward");
        // One path serves both: each x picks the forward value or its mirror.
        QPainterPath path(QPointF(forward ? 5 : 19, 5));
        path.lineTo(forward ? 16 : 8, 12);
        path.lineTo(forward ? 5 : 19, 19);
        path.closeSubpath();
        fill(path);
        p.drawLine(QPointF(forward ? 18 : 6, 5), QPointF(forward ? 18 : 6, 19));
    } else if (base == QLatin1String("sidebar")) {
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
        p.drawLine(QPointF(15, 5), QPointF(15, 19));
    } else {
        // rectangles and stacks
        if (parts.contains(QLatin1String("stack"))) {
            // A line above a lower rectangle, read as a second card behind.
            p.drawLine(QPointF(6, 4), QPointF(18, 4));
            p.drawRoundedRect(QRectF(3, 7, 18, 13), 3, 3);
        } else {
            // Any other name, such as rectangle.center.inset.filled or one not in the table, is a
            // frame with a small solid block in the middle.
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
            QPainterPath inner;
            inner.addRoundedRect(QRectF(8, 9, 8, 6), 1, 1);
            fill(inner);
        }
    }
}

} // namespace

namespace Symbols {

// All symbol names in table order, including those with no theme name.
QStringList names()
{
    QStringList list;
    for (const Entry& entry : table)
        list << QLatin1String(entry.symbol);
    return list;
}

// Empty both for a name not in the table and for one whose theme is null; either way paint draws
// it by hand.
QString themeName(const QString& symbol)
{
    for (const Entry& entry : table)
        if (symbol == QLatin1String(entry.symbol))
            return entry.theme ? QString::fromLatin1(entry.theme) : QString();
    return {};
}

QString themeFile(const QString& symbol)
{
    // The icon folders do not change while the application runs.
    static QHash<QString, QString> found;
    const auto it = found.constFind(symbol);
    if (it != found.constEnd())
        return *it;
    const QString name = themeName(symbol);
    const QString file = name.isEmpty() ? QString() : findThemeFile(name);
    // Misses are stored too, as empty strings, so a symbol with no file is not searched for again.
    found.insert(symbol, file);
    return file;
}

void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    const QString file = themeFile(symbol);
    // A file found but unreadable or invalid still falls through to the drawn picture.
    if (!file.isEmpty() && paintThemeFile(painter, rect, file, color))
        return;
    paintDrawn(painter, rect, symbol, color);
}

void paintDrawn(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    // The picture is a square of the shorter side, centred in rect; an empty rect draws nothing.
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    // For exclamationmark.triangle.fill the base is exclamationmark, with triangled and filled
    // set.
    const QStringList parts = symbol.split(QLatin1Char('.'));
    const QString base = parts.value(0);
    const bool circled = parts.contains(QLatin1String("circle")) || parts.contains(QLatin1String("seal"));
    const bool triangled = parts.contains(QLatin1String("triangle"));
    // The captions drawing is its own bubble, so captions.bubble gets no outline.
    const bool bubbled = parts.contains(QLatin1String("bubble")) && base != QLatin1String("captions");
    const bool filled = parts.contains(QLatin1String("fill")) || parts.contains(QLatin1String("filled"));

    // Drawn at 4× into a picture of its own, so a filled shape can have the
    // glyph cut out of it.
    const int pixels = std::max(8, int(std::ceil(side * 4)));
    // Side 24 gives 96 pixels; a side of 1.5 would give 6 and is raised to the floor of 8.
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit box onto the canvas, 96 / 24 = 4 pixels a unit.
        p.scale(pixels / 24.0, pixels / 24.0);
        // Alpha is left out here and applied once when the canvas is drawn, so strokes that
        // overlap do not show darker where they cross.
        const QColor opaque(color.red(), color.green(), color.blue());
        QPainterPath outline;
        if (circled)
            outline.addEllipse(QPointF(12, 12), 11, 11);
        else if (triangled) {
            outline.moveTo(12, 1.5);
            outline.lineTo(23, 21.5);
            outline.lineTo(1, 21.5);
            outline.closeSubpath();
        } else if (bubbled)
            outline.addRoundedRect(QRectF(1.5, 3, 21, 16), 5, 5);
        if (!outline.isEmpty() && filled) {
            p.fillPath(outline, opaque);
            // DestinationOut erases the outline wherever the glyph paints, by the source's alpha
            // alone, so the glyph shows as a hole and its colour does not matter.
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            // Shrinks the glyph to 62% about the centre; in a triangle the glyph's y = 9 lands on
            // 12, lowering its middle by 0.62 × 3 ≈ 1.9 into the wider base.
            p.translate(12, 12);
            p.scale(0.62, 0.62);
            p.translate(-12, triangled ? -9 : -12);
            drawGlyph(p, base, parts, Qt::black);
        } else {
            // Without an outline the glyph fills the box at full size.
            if (!outline.isEmpty()) {
                p.setPen(QPen(opaque, 1.6));
                p.drawPath(outline);
                p.translate(12, 12);
                p.scale(0.62, 0.62);
                p.translate(-12, -12);
            }
            drawGlyph(p, base, parts, opaque);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * color.alphaF());
    // The 4× canvas is scaled down into side × side with smoothing.
    painter.drawImage(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), canvas);
    painter.restore();
}

QIcon icon(const QString& symbol, const QColor& color, int size)
{
    // The pixmap is size × ratio pixels, 32 × 32 for 16 at ratio 2, while painting stays in
    // logical units; with no QGuiApplication the ratio is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    // Painting is finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

// Renders the bundled SVG at eight fixed sizes into one icon; if the resource cannot be read the
// icon is returned empty.
QIcon applicationIcon()
{
    // Drawn at the sizes trays and title bars ask for, so no icon engine
    // plug-in is needed to read the picture.
    QSvgRenderer renderer(QStringLiteral(":/snapkeel/snapkeel.svg"));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Symbols
