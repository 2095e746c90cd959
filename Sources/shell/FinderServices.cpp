#include "shell/FinderServices.h"

#include "core/AppError.h"
#include "library/ClipLibrary.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Alerts.h"

#include <QPointer>

#include <memory>

FinderServices::FinderServices(AppCoordinator* coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

void FinderServices::quickCutFiles(const QStringList& paths)
{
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
    if (paths.isEmpty())
        return;
    m_coordinator->setLaunchedWithContent();
    struct Run {
        QStringList paths;
        QList<MediaClip> clips;
        std::function<void(const QList<MediaClip>&)> action;
        std::function<void(qsizetype)> next;
    };
    auto run = std::make_shared<Run>(Run{paths, {}, std::move(action), {}});
    QPointer<FinderServices> self(this);
    run->next = [self, run](qsizetype index) {
        if (!self) {
            run->next = nullptr;
            return;
        }
        if (index >= run->paths.size()) {
            if (!run->clips.isEmpty())
                run->action(run->clips);
            run->next = nullptr; // ends the cycle between the run and its step
            return;
        }
        self->m_coordinator->library()->adopt(run->paths[index]).then(self, [self, run, index](QFuture<MediaClip> done) {
            try {
                run->clips.append(done.result());
            } catch (const AppError& error) {
                if (self)
                    self->m_coordinator->alerts().inform(QStringLiteral("Snapkeel"), error.errorDescription(),
                                                         Alerts::Style::warning);
            } catch (const std::exception& error) {
                if (self)
                    self->m_coordinator->alerts().inform(QStringLiteral("Snapkeel"), QString::fromUtf8(error.what()),
                                                         Alerts::Style::warning);
            }
            if (run->next)
                run->next(index + 1);
        });
    };
    run->next(0);
}
