#include "core/reframe/ReframeFilter.h"

namespace ReframeFilter {

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

QString pad(const QString& label)
{
    return QLatin1Char('[') + label + QLatin1Char(']');
}

// ffmpeg's crop takes width and height first. Crops are even, except the
// whole side of a source one pixel across, which ffmpeg would round down to
// nothing on a subsampled picture unless told to crop exactly.
QString crop(const PixelRect& rect)
{
    const bool odd = rect.width % 2 != 0 || rect.height % 2 != 0;
    return QStringLiteral("crop=") + number(rect.width) + QLatin1Char(':') + number(rect.height) + QLatin1Char(':')
           + number(rect.x) + QLatin1Char(':') + number(rect.y) + (odd ? QStringLiteral(":exact=1") : QString());
}

// The scale stretches the crop to exactly the destination.
QString cropScale(const LayoutPlan::Panel& panel)
{
    return crop(panel.crop) + QStringLiteral(",scale=") + number(panel.destination.width) + QLatin1Char(':')
           + number(panel.destination.height);
}

} // namespace

QStringList chain(const LayoutPlan& plan, const QString& input, const QString& output, const QString& prefix)
{
    if (plan.isIdentity || plan.panels.isEmpty())
        return {pad(input) + QStringLiteral("null") + pad(output)};

    if (!plan.blurredBackdrop) {
        if (plan.panels.size() == 1)
            return {pad(input) + cropScale(plan.panels.first()) + QStringLiteral(",setsar=1") + pad(output)};

        const QString count = QString::number(plan.panels.size());
        QStringList statements;
        QString split = pad(input) + QStringLiteral("split=") + count;
        QString stack;
        QStringList perPanel;
        for (qsizetype i = 0; i < plan.panels.size(); ++i) {
            const QString label = prefix + QLatin1Char('p') + QString::number(i);
            split += pad(label + QStringLiteral("in"));
            perPanel << pad(label + QStringLiteral("in")) + cropScale(plan.panels.at(i)) + pad(label);
            stack += pad(label);
        }
        statements << split << perPanel;
        statements << stack + QStringLiteral("vstack=inputs=") + count + QStringLiteral(",setsar=1") + pad(output);
        return statements;
    }

    // The backdrop is blurred at a quarter of the output size: the same look
    // for a fraction of the work.
    const PixelRect& backdrop = *plan.blurredBackdrop;
    const LayoutPlan::Panel& front = plan.panels.first();
    const QString back = prefix + QStringLiteral("back");
    const QString fore = prefix + QStringLiteral("front");
    const QString blurred = prefix + QStringLiteral("blur");
    const QString fitted = prefix + QStringLiteral("fit");
    return {
        pad(input) + QStringLiteral("split=2") + pad(back) + pad(fore),
        pad(back) + crop(backdrop) + QStringLiteral(",scale=") + number(plan.outputWidth / 4) + QLatin1Char(':')
            + number(plan.outputHeight / 4) + QStringLiteral(",gblur=sigma=12,scale=") + number(plan.outputWidth)
            + QLatin1Char(':') + number(plan.outputHeight) + pad(blurred),
        pad(fore) + QStringLiteral("scale=") + number(front.destination.width) + QLatin1Char(':')
            + number(front.destination.height) + pad(fitted),
        pad(blurred) + pad(fitted) + QStringLiteral("overlay=") + number(front.destination.x) + QLatin1Char(':')
            + number(front.destination.y) + QStringLiteral(",setsar=1") + pad(output),
    };
}

} // namespace ReframeFilter
