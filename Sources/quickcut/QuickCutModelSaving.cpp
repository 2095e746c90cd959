#include "quickcut/QuickCutModel.h"

#include "core/AppError.h"
#include "core/branding/BrandingRender.h"
#include "captions/CaptionController.h"
#include "core/common/WebLink.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "core/export/ExportFileError.h"
#include "core/export/OutputFiles.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutPreferences.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// A listen made for a save failed for real: the save ends with its message.
class ListenFailed : public AppError {
public:
    explicit ListenFailed(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};

} // namespace

QFuture<void> QuickCutModel::save()
{
    const std::optional<MediaClip> found = clip();
    ExportEngine* exporter = m_services.exporter;
    if (!found || !exporter)
        return QtFuture::makeReadyFuture();
    if (m_save)
        return QtFuture::makeReadyFuture();
    if (exporter->isBusy()) {
        // The Save button is greyed meanwhile; a key pressed anyway is told why.
        showToast(QStringLiteral("clock"), Theme::yellow(),
                  QStringLiteral("Another export is running, so “%1” can be saved when it ends.").arg(found->title),
                  6);
        return QtFuture::makeReadyFuture();
    }
    // A hair of slack so that a selection typed as 0.1 s is not lost to rounding.
    if (outPoint() - inPoint() < shortestSave - 1e-9)
        return QtFuture::makeReadyFuture();

    m_toasts->dismiss();
    if (m_player)
        m_player->player()->pause();

    // Everything the save exports is taken now, so a clip opened or a
    // framing changed meanwhile never mixes into it; only the words of a
    // listen it waits for come later.
    ClipExportRequest request;
    request.source = found->exportSource();
    request.inPoint = inPoint();
    request.outPoint = outPoint();
    request.precise = m_precise;
    if (canReframe()) {
        request.reframe = reframe();
        request.headline = m_headline;
    }
    if (m_services.branding)
        request.branding = m_services.branding->render();

    // The words at hand, else those of a listen of this clip already
    // running over the selection (the automatic one, say), else those of a
    // listen made for this save.
    std::optional<QFuture<bool>> listen;
    if (canCaption()) {
        const bool on = m_captions->isOn();
        if (on && m_captions->covers(request.inPoint, request.outPoint))
            request.captions = m_captions->render();
        else if (std::optional<QFuture<bool>> running = m_captions->joinListen(request.inPoint, request.outPoint))
            listen = running;
        else if (on)
            listen = m_captions->listenNow(request.inPoint, request.outPoint);
    }

    // The request as the listen leaves it.
    std::optional<QFuture<ClipExportRequest>> prepared;
    if (listen) {
        // The listen's end is taken with the engine: the save goes on when
        // this window closes or shows another clip meanwhile. A listen that
        // was stopped leaves the words at hand; one that failed for real
        // ends the save with its message.
        const QPointer<CaptionController> captions(m_captions);
        const CaptionStyle style = m_captions->style();
        const std::optional<CaptionRender> atHand = m_captions->isOn() ? m_captions->render() : std::nullopt;
        const QUuid clipID = found->id;
        prepared = listen->then(exporter, [request, captions, style, atHand, clipID](bool heard) mutable {
            const bool sameClip = captions && captions->clipID() == clipID;
            if (heard && sameClip) {
                if (const std::optional<CaptionRender> words = captions->render())
                    request.captions = CaptionRender{words->words, style};
                return request;
            }
            if (sameClip && captions->activity().isFailed())
                throw ListenFailed(captions->activity().text);
            request.captions = atHand;
            return request;
        });
    }
    // A quiet face search still running frames the clip when it ends: the
    // save takes the framing it leaves (that taken now when the window has
    // moved on meanwhile).
    const auto framing = std::make_shared<std::optional<Reframe>>(request.reframe);
    if (request.reframe && isFindingFace()) {
        QFuture<ClipExportRequest> asListened = prepared.value_or(QtFuture::makeReadyFuture(request));
        prepared = faceFramed()
                       .then(exporter,
                             [asListened, framing, exporter](const std::optional<Reframe>& framed) mutable {
                                 if (framed)
                                     *framing = framed;
                                 return asListened.then(exporter, [framing](ClipExportRequest ready) {
                                     ready.reframe = *framing;
                                     return ready;
                                 });
                             })
                       .unwrap();
    }

    const ExportEngine::Job job = prepared ? exporter->start(*prepared) : exporter->start(request);
    m_save = job;
    setSaving(true);

    // The end is handled with the engine too; the model is told only while
    // it still exists. A failure is always shown; a file saved after the
    // window moved to another clip is not offered to share there.
    const QPointer<QuickCutModel> model(this);
    const auto setLastSavedPath = m_services.setLastSavedPath;
    const auto reportOrphanedFailure = m_services.reportOrphanedFailure;
    const auto reportKeptMovie = m_services.reportKeptMovie;
    Preferences* preferences = m_preferences;
    const QUuid clipID = found->id;
    const std::optional<QSizeF> sourceSize = found->naturalSize;
    return job->result().then(exporter, [model, job, setLastSavedPath, reportOrphanedFailure, reportKeptMovie,
                                          preferences, clipID, framing, sourceSize](QFuture<QString> exported) {
        const auto reportFailure = [&model, &reportOrphanedFailure](const QString& message) {
            if (model)
                model->showToast(QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), message, 10);
            else if (reportOrphanedFailure)
                reportOrphanedFailure(message);
        };
        try {
            const QString file = exported.result();
            const QString final = ExportEngine::moveToDownloads(file);
            const std::optional<Reframe>& saved = *framing;
            if (saved && saved->canvas != CanvasShape::original && sourceSize && preferences)
                QuickCutPreferences::storeSavedLayout(
                    *preferences, SavedLayout(*saved, sourceSize->width(), sourceSize->height()));
            if (setLastSavedPath)
                setLastSavedPath(final);
            if (model && model->m_clipID == clipID) {
                model->setLastSaved(final);
                model->showToast(QStringLiteral("checkmark.circle.fill"), Theme::green(),
                                 QStringLiteral("Saved “%1”").arg(QFileInfo(final).fileName()), 6, final);
            }
        } catch (const CancelledError&) {
            // Cancelled by the user: nothing to say.
        } catch (const ExportFileError& error) {
            // A finished movie kept out of Downloads is told of in a message
            // that stays until answered, whether or not the window is open.
            if (error.kept() && reportKeptMovie)
                reportKeptMovie(*error.kept());
            else
                reportFailure(error.errorDescription());
        } catch (const AppError& error) {
            reportFailure(error.errorDescription());
        } catch (const std::exception& error) {
            reportFailure(QString::fromUtf8(error.what()));
        }
        if (model && model->m_save == job) {
            model->m_save.reset();
            model->setSaving(false);
        }
    });
}

void QuickCutModel::cancelSave()
{
    const ExportEngine::Job job = m_save;
    if (!job || job->isFinished())
        return;
    // A listen made or joined for the save stops with it.
    const bool listening = job->state() == ExportJob::State::preparing && m_captions->activity().isWorking();
    job->cancel();
    if (listening)
        m_captions->cancel();
}

void QuickCutModel::sendToEditor()
{
    const std::optional<MediaClip> found = clip();
    if (!found || !m_services.addToEditor)
        return;
    if (m_player)
        m_player->player()->pause();
    const bool framed = canReframe();
    const bool captioned = canCaption() && m_captions->isOn() && m_captions->transcript().has_value();
    m_services.addToEditor(*found, inPoint(), outPoint(), framed ? std::optional(reframe()) : std::nullopt,
                           captioned ? std::optional(m_captions->style()) : std::nullopt,
                           framed ? std::optional(m_headline) : std::nullopt);
}

void QuickCutModel::openUploadPage(const QString& address)
{
    if (!looksLikeWebLink(address))
        return;
    if (const std::optional<MediaClip> found = clip(); found && m_services.copyText)
        m_services.copyText(found->title);
    if (m_lastSaved && m_services.revealFile)
        m_services.revealFile(*m_lastSaved);
    if (m_services.openAddress)
        m_services.openAddress(address);
    showToast(QStringLiteral("doc.on.clipboard"), Theme::green(),
              QStringLiteral("Title copied. Drag the file from the file manager onto the page."), 6);
}
