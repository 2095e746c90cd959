/*
 * Measures caption text widths and line metrics from the installed font files, for planning
 * exports. Every public function goes through resolved(), which looks the name up in FontTable and
 * accepts Qt's font only when its raw face has exactly the table's family and style. When that
 * fails, each function falls back to fixed ratios. Measuring happens at size 100 and is scaled
 * linearly, and textMeasure() bundles lineHeightRatio and measure for the caption stage.
 */
#include "kit/CaptionFont.h"

#include "core/common/Graphemes.h"
#include "kit/FontTable.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>

namespace {

// Measuring at 100 lets width() scale linearly: an advance of 250 at size 100 becomes 100 at size
// 40.
constexpr double measuringSize = 100;
// Used per grapheme: 5 graphemes at size 40 give 40 × 5 × 0.6 = 120.
constexpr double fallbackCharacterWidth = 0.6;

// The face at the measuring size, when the font that Qt resolves is the stand-in itself.
std::optional<QFont> resolved(const QString& postScriptName, double pixelSize)
{
    const std::optional<FontFace> face = FontTable::face(postScriptName);
    if (!face)
        return std::nullopt;
    QFont font = QFontDatabase::font(face->family, face->style, 12);
    // Rounded and at least 1, so a size of 0.4 becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const QRawFont raw = QRawFont::fromFont(font);
    // Rejects a font Qt substituted with another face, which would measure the wrong glyphs.
    if (!raw.isValid() || raw.familyName() != face->family || raw.styleName() != face->style)
        return std::nullopt;
    return font;
}

quint16 bigEndian16(const QByteArray& table, int offset)
{
    // Unsigned 16-bit big-endian read; callers must keep offset + 1 inside the table.
    return quint16((quint8(table[offset]) << 8) | quint8(table[offset + 1]));
}

} // namespace

namespace CaptionFont {

std::optional<QFont> font(const QString& postScriptName, double pixelSize)
{
    return resolved(postScriptName, pixelSize);
}

bool isInstalled(const QString& postScriptName)
{
    return resolved(postScriptName, measuringSize).has_value();
}

double width(const QString& text, const QString& postScriptName, double size)
{
    const std::optional<QFont> font = resolved(postScriptName, measuringSize);
    if (!font)
        return size * graphemeCount(text) * fallbackCharacterWidth;
    return QFontMetricsF(*font).horizontalAdvance(text) * size / measuringSize;
}

std::function<double(const QString&)> measure(const CaptionMetrics& metrics)
{
    // Captures the name and size by value, so the function stays valid after the metrics object is
    // gone.
    return [name = metrics.fontPostScriptName, size = metrics.fontSize](const QString& text) {
        return width(text, name, size);
    };
}

double lineHeightRatio(const QString& postScriptName)
{
    const std::optional<QFont> font = resolved(postScriptName, measuringSize);
    if (!font)
        return fallbackLineHeightRatio;
    const QRawFont raw = QRawFont::fromFont(*font);
    const double em = raw.unitsPerEm();
    const QByteArray os2 = raw.fontTable("OS/2");
    // 78 bytes are needed to read the two bytes at offset 76.
    if (em > 0 && os2.size() >= 78) {
        // usWinAscent and usWinDescent, then sTypoAscender and sTypoDescender.
        const double win = double(bigEndian16(os2, 74)) + double(bigEndian16(os2, 76));
        if (win > 0)
            return win / em;
        // Signed values with a usually negative descender: 1500 - (-500) = 2000 over an em of 1000
        // gives 2.0.
        const double typo = double(qint16(bigEndian16(os2, 68))) - double(qint16(bigEndian16(os2, 70)));
        if (typo > 0)
            return typo / em;
    }
    // Last resort: the raw font's own ascent and descent, which are at size 100.
    return (raw.ascent() + raw.descent()) / measuringSize;
}

double ascentShare(const QString& postScriptName)
{
    const std::optional<QFont> font = resolved(postScriptName, measuringSize);
    if (font) {
        const QRawFont raw = QRawFont::fromFont(*font);
        const QByteArray os2 = raw.fontTable("OS/2");
        if (os2.size() >= 78) {
            const double ascent = bigEndian16(os2, 74);
            const double descent = bigEndian16(os2, 76);
            if (ascent + descent > 0)
                return ascent / (ascent + descent);
        }
    }
    // Without the font this measures a default QFont, and a zero total gives a fixed 0.8.
    const QFontMetricsF metrics(font.value_or(QFont()));
    const double total = metrics.ascent() + metrics.descent();
    return total > 0 ? metrics.ascent() / total : 0.8;
}

CaptionTextMeasure textMeasure()
{
    return CaptionTextMeasure{&lineHeightRatio, &measure};
}

} // namespace CaptionFont
