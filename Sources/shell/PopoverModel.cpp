/*
 * Keeps the link field's text, the chosen format, the offered link and the last started link, and
 * emits changed after every real change so the view can sync once. The setters ignore equal
 * values, so they emit nothing then.
 */
#include "shell/PopoverModel.h"

#include "core/common/WebLink.h"
#include "core/downloads/DownloaderRelease.h"
#include "core/library/TimeFormat.h"

PopoverModel::PopoverModel(QObject* parent) : QObject(parent) {}

void PopoverModel::setUrlText(const QString& text)
{
    if (text == m_urlText)
        return;
    m_urlText = text;
    emit changed();
}

void PopoverModel::setFormat(OutputFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit changed();
}

void PopoverModel::offerClipboardLink(const std::optional<QString>& clipboardText)
{
    // Goes on only when the field is empty or still holds exactly the earlier offer, so a link the
    // user typed or edited is never replaced.
    if (!m_urlText.isEmpty() && !(m_prefilledLink && *m_prefilledLink == m_urlText))
        return;
    if (!clipboardText)
        return;
    const QString link = clipboardText->trimmed();
    if (!looksLikeWebLink(link))
        return;
    // Skips the link started last: after start() empties the field, the same copied link would
    // otherwise come back on the next opening.
    if (m_consumedLink && *m_consumedLink == link)
        return;
    m_urlText = link;
    m_prefilledLink = link;
    emit changed();
}

void PopoverModel::paste(const std::optional<QString>& clipboardText)
{
    if (!clipboardText)
        return;
    setUrlText(clipboardText->trimmed());
}

std::optional<QString> PopoverModel::start()
{
    const QString link = m_urlText.trimmed();
    if (link.isEmpty())
        return std::nullopt;
    // Remembering the link and dropping the offer hides the clipboard note and stops this link
    // being offered again.
    m_consumedLink = link;
    m_urlText.clear();
    m_prefilledLink.reset();
    emit changed();
    return link;
}

bool PopoverModel::canStart() const
{
    // True as soon as any character is neither a space nor a tab; an empty field gives false.
    for (const QChar c : m_urlText)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    return false;
}

QList<MediaClip> PopoverModel::recent(const QList<MediaClip>& clips, qsizetype count)
{
    QList<MediaClip> result;
    // Walks back from the end: clips c0 to c5 with count 4 give c5, c4, c3, c2; a count of zero or
    // less gives an empty list.
    for (qsizetype i = clips.size() - 1; i >= 0 && result.size() < count; --i)
        result.append(clips[i]);
    return result;
}

QString PopoverModel::recentSubtitle(const MediaClip& clip)
{
    return TimeFormat::clock(clip.duration, false) + QStringLiteral(" \u00B7 ") +
           (clip.kind == MediaKind::audio ? QStringLiteral("Audio") : QStringLiteral("Video"));
}

std::optional<QString> PopoverModel::ageWarning(bool isStale, const std::optional<QString>& currentVersion,
                                                const QDateTime& now)
{
    // Nothing unless the downloader is stale, its version is known and an age comes from it; an
    // age of 45 gives "45 days old. Video sites may refuse it."
    if (!isStale || !currentVersion)
        return std::nullopt;
    const std::optional<qint64> age = DownloaderRelease::ageInDays(*currentVersion, now);
    if (!age)
        return std::nullopt;
    return QString::number(*age) + QStringLiteral(" days old. Video sites may refuse it.");
}

QString PopoverModel::sequenceCountText(qsizetype count)
{
    return count > 0 ? QString::number(count) + QStringLiteral(" in sequence") : QString();
}
