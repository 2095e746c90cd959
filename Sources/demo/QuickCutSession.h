#pragma once

#include "core/captions/CaptionStyle.h"
#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QPointer>
#include <QString>

#include <memory>

class CaptionController;
class DemoRun;
class QuickCutModel;
class QWidget;

// Quick Cut opened by a demo script on a whole clip, with its words heard
// and the demo's blurred portrait framing: what the caption scenarios
// picture and export.
struct QuickCutSession {
    QPointer<QuickCutModel> model;
    QPointer<CaptionController> captions;

    // Whether the window opened and its captions have words.
    bool ready() const;

    // Opens Quick Cut on the whole clip and has its words heard (up to 30 s).
    // No window: leaves the session empty. No words: logs "[demo] <name>: no
    // captions, <activity>" and leaves the session without them. Else gives
    // Quick Cut the framing and lets it settle.
    static DemoTask open(DemoRun& run, MediaClip clip, QString name, std::shared_ptr<QuickCutSession> session);

    // Exports the whole clip with the window's framing and captions into the
    // demo folder under name (its extension that of the export). Throws when
    // the window is gone, or the export or the move fails.
    static DemoTask exportTo(DemoRun& run, MediaClip clip, std::shared_ptr<QuickCutSession> session, QString name);

    // The end of a caption scenario: with the style set, pictures the look
    // settings at 360 and 280 points wide as prefix + width + ".png", then
    // gives the captions their default style back and closes Quick Cut.
    static DemoTask finish(DemoRun& run, std::shared_ptr<QuickCutSession> session, CaptionStyle settingsStyle,
                           QString prefix);
};
