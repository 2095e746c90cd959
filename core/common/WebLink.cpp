/*
 * Runs cheap prefix and white-space checks before a strict URL parse, and then also requires a
 * non-empty host.
 */
#include "core/common/WebLink.h"

#include <QUrl>

bool looksLikeWebLink(const QString& text)
{
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return false;
    for (const QChar ch : text)
        if (ch.isSpace())
            return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return !url.host().isEmpty();
}
