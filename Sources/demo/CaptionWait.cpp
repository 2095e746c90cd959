/*
 * Lets demo steps wait on a caption controller by polling its activity and transcript, and turns
 * that activity into the text the log lines print. The wait and the text share no state; describe
 * builds its parts with quoted, which escapes backslashes and quotes, and number, which prints
 * fractions.
 */
#include "demo/CaptionWait.h"

#include "captions/CaptionController.h"
#include "demo/DemoRun.h"

#include <QLocale>

namespace CaptionWait {

DemoTask wait(DemoRun& run, QPointer<CaptionController> captions, int polls)
{
    // A controller destroyed between polls ends the loop; zero polls return at once.
    for (int poll = 0; poll < polls && captions; ++poll) {
        if (!captions->activity().isWorking() && captions->transcript())
            co_return;
        // A failure ends the wait without throwing; the caller decides what it means.
        if (captions->activity().isFailed())
            co_return;
        co_await run.pause(pollSeconds);
    }
}

namespace {

QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first, so the ones added before quotes are not doubled again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The shortest text that reads back as the number, always with a point or
// an exponent, as the log has always printed fractions.
QString number(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 1 prints as "1" and becomes "1.0"; 0.5 and 1e+20 stay; inf and nan hold an 'n' and stay too.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString describe(const CaptionActivity& activity)
{
    switch (activity.kind) {
    case CaptionActivity::Kind::idle:
        return QStringLiteral("idle");
    case CaptionActivity::Kind::working:
        return QStringLiteral("working(") + quoted(activity.text) + QStringLiteral(", ") +
               (activity.fraction ? QStringLiteral("Optional(") + number(*activity.fraction) + QLatin1Char(')')
                                  : QStringLiteral("nil")) +
               QLatin1Char(')');
    case CaptionActivity::Kind::failed:
        return QStringLiteral("failed(") + quoted(activity.text) + QLatin1Char(')');
    }
    // A kind outside the three gives an empty text.
    return {};
}

} // namespace CaptionWait
