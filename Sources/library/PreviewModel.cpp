/*
 * Keeps the preview window's clip id and whether its shortcut hints are flashing, and provides
 * static helpers that turn a key press into a command, size the window for a clip and build its
 * subtitle line. A single-shot precise timer owned by the model ends each flash. flashHints
 * restarts that timer, so the hints stay up until hintFlashMs after the latest call. Both pieces
 * of state announce changes through signals, and setClipID stays silent when the id is unchanged.
 */
#include "library/PreviewModel.h"

#include "core/library/TimeFormat.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

PreviewModel::PreviewModel(const QUuid& clipID, QObject* parent)
    : QObject(parent), m_clipID(clipID), m_flash(new QTimer(this))
{
    m_flash->setSingleShot(true);
    m_flash->setTimerType(Qt::PreciseTimer);
    m_flash->setInterval(hintFlashMs);
    connect(m_flash, &QTimer::timeout, this, [this] {
        m_hintsFlashing = false;
        emit hintsFlashingChanged();
    });
}

void PreviewModel::setClipID(const QUuid& id)
{
    // Skipping an equal id keeps listeners such as a refresh from running for nothing.
    if (id == m_clipID)
        return;
    m_clipID = id;
    emit clipIDChanged();
}

void PreviewModel::flashHints()
{
    m_flash->start(); // restarting cancels the pending end
    if (!m_hintsFlashing) {
        m_hintsFlashing = true;
        emit hintsFlashingChanged();
    }
}

PreviewModel::Command PreviewModel::command(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Only these modifiers count; Caps Lock, keypad and the like are ignored.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = held & Qt::ShiftModifier;
    // Only Shift changes the arrows, so Ctrl+Left still seeks back by the short step.
    if (key == Qt::Key_Left)
        return shift ? Command::seekBackLong : Command::seekBack;
    if (key == Qt::Key_Right)
        return shift ? Command::seekForwardLong : Command::seekForward;
    if (key == Qt::Key_Space)
        return held == Qt::NoModifier ? Command::togglePlayback : Command::none;
    if (key == Qt::Key_Escape)
        return Command::close;
    // Letters by the key's own character, whatever the modifiers make of it.
    QString letter = text.toLower();
    // For A–Z the key code wins over the typed text, so Ctrl+S still yields "s" even when its text
    // is a control character.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        letter = QChar(QLatin1Char(char('a' + (key - Qt::Key_A))));
    // Bare T and Ctrl+T both mean Quick Cut, but Shift+T or Alt+T give none.
    const bool plainOrCommand = held == Qt::NoModifier || held == Qt::ControlModifier;
    const bool commandAlone = held == Qt::ControlModifier;
    if (letter == QLatin1String("t") && plainOrCommand)
        return Command::quickCut;
    if (letter == QLatin1String("e") && plainOrCommand)
        return Command::openEditor;
    if (letter == QLatin1String("s") && commandAlone)
        return Command::saveFull;
    if (letter == QLatin1String("w") && commandAlone)
        return Command::close;
    return Command::none;
}

QSizeF PreviewModel::size(const MediaClip& clip)
{
    if (clip.kind == MediaKind::video && clip.naturalSize && clip.naturalSize->width() > 0)
        return {760, std::clamp(760 * clip.naturalSize->height() / clip.naturalSize->width(), 260.0, 600.0)};
    // Audio clips and videos without a usable size share one fixed size.
    return {660, 330};
}

QString PreviewModel::subtitle(const std::optional<MediaClip>& clip)
{
    if (!clip)
        return QString();
    // The parts are duration, then dimensions for video only, then format, joined by middle dots.
    QStringList parts{TimeFormat::clock(clip->duration, false)};
    if (clip->kind == MediaKind::video && clip->naturalSize)
        parts << QString::number(qint64(clip->naturalSize->width())) + QStringLiteral(" \u00D7 ") +
                     QString::number(qint64(clip->naturalSize->height()));
    parts << OutputFormats::rawValue(clip->format);
    return parts.join(QStringLiteral(" \u00B7 "));
}
