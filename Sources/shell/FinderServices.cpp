/*
 * Carries out the three file actions by adopting the given paths into the library strictly one
 * after another, then handing the clips that came in to an action. The actions open Quick Cut with
 * the first clip, append every clip to the timeline, or preview the last clip. A shared Run holds
 * the paths, the collected clips, the action and the step function, and each adoption's
 * continuation starts the next step, so adoptions never overlap. A failed file is logged, alerted
 * and skipped, and the action runs only when at least one clip came in.
 */
#include "shell/FinderServices.h"

#include "core/AppError.h"
#include "core/log/DebugLog.h"
#include "library/ClipLibrary.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Alerts.h"

#include <QFileInfo>
#include <QPointer>

#include <memory>
#include <optional>

FinderServices::FinderServices(AppCoordinator* coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

void FinderServices::quickCutFiles(const QStringList& paths)
{
    // handle calls the action only with a non-empty list, so first() has an element.
    handle(paths, [this](const QList<MediaClip>& clips) { m_coordinator->showQuickCut(clips.first()); });
}

void FinderServices::addFilesToEditor(const QStringList& paths)
{
    handle(paths, [this](const QList<MediaClip>& clips) {
        TimelineModel* timeline = m_coordinator->timeline();
        for (const MediaClip& clip : clips) {
            TimelineClip piece;
            piece.id = QUuid::createUuid();
            piece.sourceID = clip.id;
            piece.inPoint = 0;
            piece.outPoint = clip.duration;
            // Each clip becomes a full-length piece appended at the end; the selection ends on the
            // last piece added.
            timeline->setClips(timeline->clips() + QList<TimelineClip>{piece});
            timeline->setSelectedID(piece.id);
        }
        m_coordinator->showEditor();
    });
}

void FinderServices::previewFiles(const QStringList& paths)
{
    handle(paths, [this](const QList<MediaClip>& clips) { m_coordinator->showPreview(clips.last()); });
}

void FinderServices::handle(const QStringList& paths, std::function<void(const QList<MediaClip>&)> action)
{
    // An empty list returns before setLaunchedWithContent, so it leaves no trace.
    if (paths.isEmpty())
        return;
    m_coordinator->setLaunchedWithContent();
    struct Run {
        QStringList paths;
        QList<MediaClip> clips;
        std::function<void(const QList<MediaClip>&)> action;
        std::function<void(qsizetype)> next;
    };
    // next captures run, forming a cycle that keeps the Run alive while an adoption is pending;
    // the cycle is broken by clearing next at the end or once self is gone.
    auto run = std::make_shared<Run>(Run{paths, {}, std::move(action), {}});
    QPointer<FinderServices> self(this);
    run->next = [self, run](qsizetype index) {
        if (!self) {
            run->next = nullptr;
            return;
        }
        // Example: with paths a, b and c where b fails, step 0 adds a, step 1 alerts, step 2 adds
        // c, and step 3 runs the action with [a, c].
        if (index >= run->paths.size()) {
            if (!run->clips.isEmpty())
                run->action(run->clips);
            run->next = nullptr; // ends the cycle between the run and its step
            return;
        }
        const QString path = run->paths[index];
        self->m_coordinator->library()->adopt(path).then(self, [self, run, index, path](QFuture<MediaClip> done) {
            std::optional<QString> reason;
            // done.result() rethrows the adoption's exception; an AppError supplies its
            // description and any other std::exception supplies what().
            try {
                run->clips.append(done.result());
            } catch (const AppError& error) {
                reason = error.errorDescription();
            } catch (const std::exception& error) {
                reason = QString::fromUtf8(error.what());
            }
            if (reason) {
                debugLog(QStringLiteral("open failed for ") + QFileInfo(path).fileName() + QStringLiteral(": ") + *reason);
                // self is checked again because the alert needs the coordinator, while the log
                // line above does not.
                if (self)
                    self->m_coordinator->alerts().inform(QStringLiteral("Snapkeel"),
                                                         AppCoordinator::whyNotOpened(path, *reason),
                                                         Alerts::Style::warning);
            }
            // Continuing only while next is set means a cleared step ends the chain without
            // calling into an emptied function.
            if (run->next)
                run->next(index + 1);
        });
    };
    run->next(0);
}
