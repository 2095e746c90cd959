/*
 * Loads the two-piece timeline and waits for the editor model's rebuild signal as proof the model
 * has taken it in.
 */
#include "TwoPieceSequence.h"

#include "editor/EditorModel.h"
#include "sequence/TimelineModel.h"

#include <QSignalSpy>
#include <QUuid>

bool TwoPieceSequence::fill(const MediaClip& clip, TimelineModel& timeline, EditorModel* model)
{
    first = TimelineClip{QUuid::createUuid(), clip.id, 0.5, 3.5, std::nullopt};
    second = TimelineClip{QUuid::createUuid(), clip.id, 1, 4, std::nullopt};
    // The spy is made before setClips, so a rebuild emitted during that call is still caught.
    QSignalSpy rebuilt(model, &EditorModel::sequenceRebuilt);
    timeline.setClips({first, second});
    return rebuilt.wait(20000);
}
