/*
 * Runs the menu's downloader-update check as a chain of futures continued on the context's thread.
 * First a check result is obtained, either fresh or reused from work the updater is already busy
 * with. The updater's state is then turned into an alert, and an available release prompts a
 * question that can lead to an install and a report of its outcome. Each continuation holds
 * QPointers to the context and the updater and does nothing once either is gone. Alerts are
 * fetched through the callback only at the moment each one is shown.
 */
#include "shell/DownloaderUpdateCheck.h"

#include "downloads/DownloaderUpdater.h"
#include "kit/Alerts.h"

#include <QPointer>

namespace DownloaderUpdateCheck {

namespace {

using Kind = DownloaderUpdater::State::Kind;

// What the install of an agreed release ended with.
void tellInstalled(DownloaderUpdater* updater, Alerts& alerts)
{
    // Only installed and failed states produce an alert; any other state after an install stays
    // silent.
    const DownloaderUpdater::State after = updater->state();
    if (after.kind == Kind::installed)
        alerts.inform(QStringLiteral("Downloader updated to ") + after.text, QString());
    else if (after.kind == Kind::failed)
        alerts.inform(QStringLiteral("The downloader was not updated"), after.text, Alerts::Style::warning);
}

} // namespace

QFuture<void> run(QObject* context, DownloaderUpdater* updater, std::function<Alerts&()> alerts)
{
    // Guarded pointers let the later continuations tell whether the context or the updater has
    // been destroyed in the meantime.
    const QPointer<QObject> alive(context);
    const QPointer<DownloaderUpdater> checker(updater);
    // Asked while other work runs (the start-up upkeep, say): wait for it and
    // answer with what its check found, or check once it is done.
    QFuture<bool> checked;
    if (!updater->isBusy())
        checked = updater->check();
    else
        checked = updater->whenIdle()
                      .then(context,
                            [alive, checker] {
                                if (!alive || !checker)
                                    return QtFuture::makeReadyFuture(false);
                                const Kind kind = checker->state().kind;
                                // After the busy work ends, a state of failed, up to date,
                                // available or installed is taken as the answer; any other state
                                // starts a fresh check.
                                if (kind == Kind::failed || kind == Kind::upToDate || kind == Kind::available
                                    || kind == Kind::installed)
                                    return QtFuture::makeReadyFuture(true);
                                return checker->check();
                            })
                      .unwrap();
    return checked
        .then(context,
              [alive, checker, alerts, context](bool) -> QFuture<void> {
                  if (!alive || !checker)
                      return QtFuture::makeReadyFuture();
                  // An empty optional from currentVersion is shown as "unknown" in the alert text.
                  const QString version = checker->currentVersion().value_or(QStringLiteral("unknown"));
                  const DownloaderUpdater::State state = checker->state();
                  switch (state.kind) {
                  case Kind::failed:
                      // The sentence says what failed: a title over it would say it twice.
                      alerts().inform(QStringLiteral("Snapkeel"), state.text, Alerts::Style::warning);
                      break;
                  case Kind::upToDate:
                      alerts().inform(QStringLiteral("The downloader is up to date"),
                                      QStringLiteral("Version ") + version + QStringLiteral("."));
                      break;
                  case Kind::installed:
                      alerts().inform(QStringLiteral("Downloader updated to ") + state.text, QString());
                      break;
                  case Kind::available: {
                      // The release is taken out of the state before the modal question, so the
                      // install uses the release that was offered.
                      const DownloaderRelease release = *state.release;
                      const int answer = alerts().ask(
                          QStringLiteral("Downloader ") + release.version + QStringLiteral(" is available"),
                          QStringLiteral("You have ") + version +
                              QStringLiteral(". Snapkeel will fetch the official build from the yt-dlp project on "
                                             "GitHub, check it against the published checksum and use it for "
                                             "downloads."),
                          {QStringLiteral("Download and Install"), QStringLiteral("Not Now")});
                      // Answer 0 is the first button, "Download and Install"; any other answer
                      // ends without installing.
                      if (answer != 0)
                          break;
                      // Returning install's future makes the whole run finish only after the
                      // install and its report.
                      return checker->install(release).then(context, [alive, checker, alerts](bool) {
                          if (alive && checker)
                              tellInstalled(checker, alerts());
                      });
                  }
                  default:
                      break;
                  }
                  // Every path that shows at most one alert finishes with an already-ready future.
                  return QtFuture::makeReadyFuture();
              })
        .unwrap();
}

} // namespace DownloaderUpdateCheck
