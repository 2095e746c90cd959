#include "quickcut/QuickCutModel.h"

#include "AppError.h"
#include "branding/BrandingRender.h"
#include "captions/CaptionController.h"
#include "common/WebLink.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "export/OutputFiles.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutPreferences.h"
#include "shell/kit/FileRevealer.h"
#include "shell/kit/Theme.h"
#include "shell/kit/ToastCenter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPromise>
#include <QUrl>

// One save, from the press of Save Clip to its end. Everything it exports is
// taken when it starts, so a clip opened or a framing changed meanwhile never
// mixes into it; only the caption words of a listen made for it come later.
struct QuickCutModel::SaveRun {
    enum class Stage { listening, exporting, finished };

    std::function<void(const QString&)> setLastSavedPath;
    QPointer<ExportEngine> exporter;
    Preferences* preferences = nullptr;

    MediaClip clip;
    double inPoint = 0;
    double outPoint = 0;
    bool precise = true;
    std::optional<Reframe> reframe;
    std::optional<Headline> headline;
    std::optional<BrandingRender> branding;
    std::optional<CaptionRender> captions;
    CaptionStyle captionStyle;

    Stage stage = Stage::listening;
    bool cancelled = false;
    QMetaObject::Connection recancel;
    QPromise<void> done;
};

namespace {

// A finished export that is no longer wanted: the file and its work folder go.
void discardExport(const QString& path)
{
    QFile::remove(path);
    const QString holder = QFileInfo(path).absolutePath();
    if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
        QDir(holder).removeRecursively();
}

} // namespace

QFuture<void> QuickCutModel::save()
{
    const std::optional<MediaClip> found = clip();
    ExportEngine* exporter = m_services.exporter;
    if (!found || !exporter)
        return QtFuture::makeReadyFuture();
    if (m_isSaving || exporter->phase().isRunning())
        return QtFuture::makeReadyFuture();
    // A hair of slack so that a selection typed as 0.1 s is not lost to rounding.
    if (outPoint() - inPoint() < shortestSave - 1e-9)
        return QtFuture::makeReadyFuture();

    m_toasts->dismiss();
    if (m_player)
        m_player->player()->pause();
    setSaving(true);

    auto run = std::make_shared<SaveRun>();
    run->setLastSavedPath = m_services.setLastSavedPath;
    run->exporter = exporter;
    run->preferences = m_preferences;
    run->clip = *found;
    run->inPoint = inPoint();
    run->outPoint = outPoint();
    run->precise = m_precise;
    if (canReframe()) {
        run->reframe = reframe();
        run->headline = m_headline;
    }
    if (m_services.branding)
        run->branding = m_services.branding->render();
    const bool wantsCaptions = canCaption() && m_captions->isOn();
    const bool listens = wantsCaptions && !m_captions->covers(run->inPoint, run->outPoint);
    run->captionStyle = m_captions->style();
    if (wantsCaptions && !listens)
        run->captions = m_captions->render();
    run->done.start();
    m_save = run;

    // The engine is held from now on, listening included, so that no other
    // window starts an export in between.
    exporter->setPhase(ExportPhase::running(0));

    QFuture<void> finished = run->done.future();
    if (!listens) {
        exportSave(run);
        return finished;
    }
    run->stage = SaveRun::Stage::listening;
    m_captions->listenNow(run->inPoint, run->outPoint).then(this, [this, run](bool heard) {
        if (run->stage != SaveRun::Stage::listening)
            return;
        if (run->cancelled || !heard) {
            // A failed listen is reported and ends the save: a clip saved
            // without the captions the user asked for would pass for done.
            if (!run->cancelled && m_clipID == run->clip.id && m_captions->activity().isFailed())
                showToast(QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(),
                          m_captions->activity().text, 10);
            finishSave(this, run);
            return;
        }
        if (const std::optional<CaptionRender> heardWords = m_captions->render())
            run->captions = CaptionRender{heardWords->words, run->captionStyle};
        exportSave(run);
    });
    return finished;
}

void QuickCutModel::exportSave(const std::shared_ptr<SaveRun>& run)
{
    run->stage = SaveRun::Stage::exporting;
    ExportEngine* exporter = run->exporter;
    if (!exporter) {
        finishSave(this, run);
        return;
    }
    // The engine forgets a cancel that came before its ffmpeg started; a
    // cancelled save stops the run as soon as it reports.
    run->recancel = connect(exporter, &ExportEngine::phaseChanged, exporter, [run] {
        if (run->cancelled && run->exporter && run->exporter->currentProcess() && !run->exporter->cancelRequested())
            run->exporter->cancel();
    });

    // The export runs on when the window closes: its end is handled with
    // the engine, and the model is told only while it still exists.
    QPointer<QuickCutModel> model(this);
    exporter
        ->trim(run->clip, run->inPoint, run->outPoint, run->precise, run->branding, run->reframe, run->captions,
               run->headline)
        .then(exporter, [model, run](QFuture<QString> exported) {
            const auto sameClipOpen = [&model, &run] { return model && model->m_clipID == run->clip.id; };
            const auto reportFailure = [&model, &sameClipOpen](const QString& message) {
                if (sameClipOpen())
                    model->showToast(QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), message, 10);
            };
            try {
                const QString file = exported.result();
                if (run->cancelled) {
                    discardExport(file);
                } else {
                    const QString final = ExportEngine::moveToDownloads(file);
                    if (run->reframe && run->reframe->canvas != CanvasShape::original && run->clip.naturalSize &&
                        run->preferences)
                        QuickCutPreferences::storeSavedLayout(
                            *run->preferences, SavedLayout(*run->reframe, run->clip.naturalSize->width(),
                                                           run->clip.naturalSize->height()));
                    if (run->setLastSavedPath)
                        run->setLastSavedPath(final);
                    if (run->exporter)
                        run->exporter->setPhase(ExportPhase::idle());
                    if (sameClipOpen()) {
                        model->setLastSaved(final);
                        model->showToast(QStringLiteral("checkmark.circle.fill"), Theme::green(),
                                         QStringLiteral("Saved “%1”").arg(QFileInfo(final).fileName()), 6, final);
                    }
                }
            } catch (const CancelledError&) {
                // Cancelled by the user: nothing to say.
            } catch (const AppError& error) {
                reportFailure(error.errorDescription());
            } catch (const std::exception& error) {
                reportFailure(QString::fromUtf8(error.what()));
            }
            finishSave(model, run);
        });
}

void QuickCutModel::finishSave(QPointer<QuickCutModel> model, const std::shared_ptr<SaveRun>& run)
{
    if (run->stage == SaveRun::Stage::finished)
        return;
    run->stage = SaveRun::Stage::finished;
    QObject::disconnect(run->recancel);
    if (run->exporter)
        run->exporter->setPhase(ExportPhase::idle());
    if (model && model->m_save == run) {
        model->m_save.reset();
        model->setSaving(false);
    }
    run->done.finish();
}

void QuickCutModel::abandonSave()
{
    if (m_save && m_save->stage == SaveRun::Stage::listening)
        finishSave(nullptr, m_save);
}

void QuickCutModel::cancelSave()
{
    const std::shared_ptr<SaveRun> run = m_save;
    if (!run || run->cancelled)
        return;
    run->cancelled = true;
    if (run->stage == SaveRun::Stage::listening) {
        m_captions->cancel();
        // The listen's own end may come later; the save ends now.
        finishSave(this, run);
        return;
    }
    if (run->exporter)
        run->exporter->cancel();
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
    if (const std::optional<MediaClip> found = clip()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(found->title);
    }
    if (m_lastSaved)
        FileRevealer::reveal(*m_lastSaved);
    QDesktopServices::openUrl(QUrl(address));
    showToast(QStringLiteral("doc.on.clipboard"), Theme::green(),
              QStringLiteral("Title copied. Drag the file from the file manager onto the page."), 6);
}
