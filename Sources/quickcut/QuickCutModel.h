#pragma once

#include "core/captions/Headline.h"
#include "quickcut/QuickCutServices.h"
#include "library/MediaClip.h"
#include "reframe/FramingSession.h"
#include "core/reframe/LayoutPlan.h"
#include "core/reframe/PlatformFit.h"
#include "core/reframe/Reframe.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class CaptionController;
class ExportJob;
class PlayerController;
class Preferences;
class ReframeBinding;
class ReframePreview;
class SecondsBinding;
class ToastCenter;

// The state and commands of the Quick Cut window: which library clip is open
// (looked up by id whenever needed, so a clip removed from the library simply
// stops being found), the selection and cut type, the framing with its quiet
// face search, the headline, the captions, the save to Downloads and what
// follows it. The window's views read the state and follow the signals; the
// selection times and the framing are shared with them through bindings.
// Main thread only.
//
// The player belongs to the window and the services to the application; the
// model holds them weakly and every command that needs one does nothing
// without it.
class QuickCutModel : public QObject {
    Q_OBJECT
public:
    // The upload pages of the Share menu.
    static inline const QString youtubeUploadPage = QStringLiteral("https://www.youtube.com/upload");
    static inline const QString tiktokUploadPage = QStringLiteral("https://www.tiktok.com/upload");
    static inline const QString facebookUploadPage = QStringLiteral("https://www.facebook.com/reels/create");

    // The shortest selection that saves, in seconds.
    static constexpr double shortestSave = 0.1;

    // The clip and its selection (the window passes 0 and the clip's length
    // for missing points). Preferences hold the remembered cut type and
    // framing, and outlive the model.
    QuickCutModel(const MediaClip& clip, double inPoint, double outPoint, Preferences* preferences,
                  QObject* parent = nullptr);
    // A face search still running is stopped and waited for; a save goes
    // on to Downloads.
    ~QuickCutModel() override;

    void setPlayer(PlayerController* player);
    PlayerController* player() const;
    void setServices(const QuickCutServices& services);
    const QuickCutServices& services() const { return m_services; }

    // --- State ---
    QUuid clipID() const { return m_clipID; }
    // The selection, seconds in the clip's file. Every change moves the
    // player's restart point (in) or stop point (out).
    double inPoint() const;
    double outPoint() const;
    void setInPoint(double seconds);
    void setOutPoint(double seconds);
    // Exact cut (true) or fast cut; remembered for the next window.
    bool precise() const { return m_precise; }
    void setPrecise(bool precise);
    // A save of this window is under way.
    bool isSaving() const { return m_isSaving; }
    // The framing. A change reaches the live preview, is remembered, and the
    // first change to a vertical non-blur framing of a clip looks for a face.
    const Reframe& reframe() const;
    void setReframe(const Reframe& reframe);
    bool isFindingFace() const { return m_framing->isFindingFace(); }
    const Headline& headline() const { return m_headline; }
    void setHeadline(const Headline& headline);
    // The file this window last saved to Downloads; none until a save succeeds.
    // The share actions use it; a script may point it at a file it made.
    const std::optional<QString>& lastSaved() const { return m_lastSaved; }
    void setLastSaved(const std::optional<QString>& path);

    // The shared selection times and framing, for the trim strip, the time
    // fields and the framing views.
    SecondsBinding* inPointBinding() const { return m_inPoint; }
    SecondsBinding* outPointBinding() const { return m_outPoint; }
    ReframeBinding* reframeBinding() const { return m_reframe; }

    ReframePreview* preview() const { return m_framing->preview(); }
    CaptionController* captions() const { return m_captions; }
    ToastCenter* toasts() const { return m_toasts; }

    // --- Derived ---
    std::optional<MediaClip> clip() const;
    // A video MP4 with sound.
    bool canCaption() const;
    // A video MP4 of known frame size.
    bool canReframe() const;
    // The output layout when the picture is reframed; none on the original canvas.
    std::optional<LayoutPlan> plan() const;
    // Whether the selection suits the short-video platforms; none unless reframable.
    std::optional<PlatformFit::Verdict> fit() const;
    // The selection spans the whole clip (within 0.01 s); also true without a clip.
    bool isWholeClip() const;

    // --- Clip ---
    // Opens another clip: the selection, headline, last saved file and face
    // search flag start afresh and the framing returns to the remembered one.
    // The cut type, the caption settings and the preview stay.
    void reset(const MediaClip& clip, double inPoint, double outPoint);
    // After each load of a clip into the player, in this order.
    void preparePreview();
    void prepareCaptions();
    // Mutes the swear words of the captions in the player.
    void refreshSilence();

    // --- Selection and playback ---
    void setIn();
    void setOut();
    void playSelection();
    void togglePlay();

    // --- Framing ---
    // The layout of the shape row: the style on a vertical canvas (a chosen
    // non-original canvas stays).
    void makeVertical(Reframe::Style style);
    // Looks for a face in the selection. Announced (the Find Face button):
    // frames it, or says none was found. Quiet (automatic): restores the last
    // saved layout when it suits this clip, else frames a found face silently.
    // Does nothing while a search runs. The future ends when the result is applied.
    QFuture<void> findFace(bool announce);

    // --- Captions ---
    // Listens to the clip and reports the outcome as a toast. The future ends
    // when the outcome is known.
    QFuture<void> addCaptions(bool announce);

    // --- Saving and sharing ---
    // Saves the selection to Downloads: listens first when captions are on
    // but the transcript misses the selection (or waits for a listen of the
    // clip that already runs over it) and lets a face search still running
    // frame the clip, then exports with every stage and
    // moves the file into Downloads. The inputs are taken when it starts;
    // the save's export job holds the engine from the start, so no other
    // export starts in between, and it goes on when the window closes or
    // shows another clip. Refused while this window's save runs (its progress
    // shows) or for a selection under 0.1 s; refused with a toast saying why
    // while another export runs. The future ends when the save has ended.
    QFuture<void> save();
    // Stops the save at whatever step it is: no file, no message.
    void cancelSave();
    // Hands the selection to the clip editor's sequence.
    void sendToEditor();
    // Copies the clip's title, shows the saved file in the file manager and
    // opens the page in the browser.
    void openUploadPage(const QString& address);

signals:
    void clipIDChanged();
    void inPointChanged(double seconds);
    void outPointChanged(double seconds);
    void preciseChanged(bool precise);
    void isSavingChanged(bool saving);
    void reframeChanged(const Reframe& reframe);
    void isFindingFaceChanged(bool finding);
    void headlineChanged();
    void lastSavedChanged();

private:
    void reactToReframe(const Reframe& reframe);
    void applyFace(const std::optional<UnitRect>& face, bool announce, const QUuid& searchedClip,
                   const QSizeF& sourceSize);
    void frameFace(const std::optional<UnitRect>& face, bool announce, const QSizeF& sourceSize);
    // Ends the running search's wait with the framing it left on this clip,
    // or none (another clip opened, the model going).
    void settleFaceSearch(const std::optional<Reframe>& framing);
    // The framing a running face search leaves once it has ended, or none;
    // ready at once when no search runs.
    QFuture<std::optional<Reframe>> faceFramed() const;
    void setSaving(bool saving);
    void showToast(const QString& symbol, const QColor& tint, const QString& text, double seconds,
                   const std::optional<QString>& revealPath = std::nullopt);

    Preferences* m_preferences;
    QPointer<PlayerController> m_player;
    QuickCutServices m_services;

    QUuid m_clipID;
    SecondsBinding* m_inPoint;
    SecondsBinding* m_outPoint;
    bool m_precise = true;
    bool m_isSaving = false;
    ReframeBinding* m_reframe;
    Reframe m_previousReframe;
    Headline m_headline;
    std::optional<QString> m_lastSaved;

    CaptionController* m_captions;
    ToastCenter* m_toasts;
    FramingSession* m_framing;
    bool m_didLookForFace = false;

    // Ended when the running search's framing is in place (see faceFramed()).
    std::shared_ptr<QPromise<std::optional<Reframe>>> m_faceFramed;
    std::shared_ptr<ExportJob> m_save;
};
