/*
 * Loads the open clip's captions, runs a listen and reports its outcome as a toast, and keeps the
 * player's muting in step with the captions. prepareCaptions starts the automatic listen only for
 * a captionable clip that has no transcript yet, then refreshes the muting.
 */
#include "quickcut/QuickCutModel.h"

#include "captions/CaptionController.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "kit/Theme.h"

void QuickCutModel::prepareCaptions()
{
    const std::optional<MediaClip> found = clip();
    if (!found)
        return;
    // A clip is found only when the library service exists, so dereferencing it here is sound.
    m_captions->load(*found, m_services.library->store().mediaDirectory(found->id));
    if (canCaption() && m_captions->automatic() && !m_captions->transcript())
        addCaptions(false);
    refreshSilence();
}

QFuture<void> QuickCutModel::addCaptions(bool announce)
{
    // Refused with a ready future while any caption activity is already working.
    if (!canCaption() || m_captions->activity().isWorking())
        return QtFuture::makeReadyFuture();
    // The clip id is captured so that the outcome of a clip replaced meanwhile is dropped without
    // a toast.
    const QUuid listened = m_clipID;
    return m_captions->listenNow(inPoint(), outPoint()).then(this, [this, announce, listened](bool heard) {
        if (m_clipID != listened)
            return;
        if (heard) {
            // The lines of the selection as it is now, not as it was.
            if (!m_captions->lines(inPoint(), outPoint()).isEmpty())
                showToast(QStringLiteral("captions.bubble.fill"), Theme::green(),
                          QStringLiteral("Captions added. Use Fix Words to correct anything misheard."), 6);
            else if (announce)
                showToast(QStringLiteral("speaker.slash"), Theme::yellow(),
                          QStringLiteral("No speech was heard in the selection"), 6);
            return;
        }
        // A listen that did not hear and did not fail, such as a stopped one, shows nothing.
        if (m_captions->activity().isFailed())
            showToast(QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), m_captions->activity().text,
                      10);
    });
}

void QuickCutModel::refreshSilence()
{
    // Without a player nothing is muted; the caption and preference signals call this again later.
    if (!m_player)
        return;
    // A short fade around each muted word, as the export does.
    m_player->silence(m_captions->silencedSpans(), 0.02);
}
