#pragma once

#include "core/downloads/OutputFormat.h"
#include "library/MediaClip.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The menu-bar popover's presentation state and its rules: the link field,
// the clipboard offer, the start of a link, the Recent list and the row texts.
// It lives as long as the popover, so the field, the format and the
// remembered links survive closing and reopening it.
class PopoverModel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype recentCount = 4;
    static inline const QString clipboardNote = QStringLiteral("Link from your clipboard. Press Return to continue.");

    explicit PopoverModel(QObject* parent = nullptr);

    const QString& urlText() const { return m_urlText; }
    OutputFormat format() const { return m_format; }
    const std::optional<QString>& prefilledLink() const { return m_prefilledLink; }
    const std::optional<QString>& consumedLink() const { return m_consumedLink; }

    // The user typed, edited or cleared the field.
    void setUrlText(const QString& text);
    void setFormat(OutputFormat format);

    // Puts a web link from the clipboard into an empty field, or in place of
    // the view's own earlier offer; never the link started last.
    void offerClipboardLink(const std::optional<QString>& clipboardText);
    // The paste button: the clipboard's text, trimmed, whatever it is.
    void paste(const std::optional<QString>& clipboardText);
    // The link to hand to the section picker, or nothing when the field is
    // blank; the field is emptied and the link remembered.
    std::optional<QString> start();

    // "Choose Section…" is enabled unless the field is only spaces and tabs.
    bool canStart() const;
    // The note under the field shows while it holds exactly the offered link.
    bool showsClipboardNote() const { return m_prefilledLink && *m_prefilledLink == m_urlText; }

    // The newest clips, newest first, from clips in adoption order.
    static QList<MediaClip> recent(const QList<MediaClip>& clips, qsizetype count = recentCount);
    // "1:05 · Video".
    static QString recentSubtitle(const MediaClip& clip);
    // The age warning's subtitle, or nothing when the row is not shown.
    static std::optional<QString> ageWarning(bool isStale, const std::optional<QString>& currentVersion,
                                             const QDateTime& now);
    // "3 in sequence", or empty for an empty sequence.
    static QString sequenceCountText(qsizetype count);

signals:
    void changed();

private:
    QString m_urlText;
    OutputFormat m_format = OutputFormat::mp4;
    std::optional<QString> m_prefilledLink;
    std::optional<QString> m_consumedLink;
};
