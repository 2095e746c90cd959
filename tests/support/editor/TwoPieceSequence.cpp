#include "TwoPieceSequence.h"

#include "editor/EditorModel.h"
#include "sequence/TimelineModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWidget>

std::optional<TwoPieceSequence> TwoPieceSequence::fill(const MediaClip& clip, TimelineModel& timeline, EditorModel* model)
{
    TwoPieceSequence pieces{TimelineClip{QUuid::createUuid(), clip.id, 0.5, 3.5, std::nullopt},
                            TimelineClip{QUuid::createUuid(), clip.id, 1, 4, std::nullopt}};
    QSignalSpy rebuilt(model, &EditorModel::sequenceRebuilt);
    timeline.setClips({pieces.first, pieces.second});
    if (!rebuilt.wait(20000))
        return std::nullopt;
    return pieces;
}

bool TwoPieceSequence::activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
