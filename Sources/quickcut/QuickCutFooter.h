#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnchoredPopover;
class KeyButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QuickCutModel;
class SegmentedControl;
class Spinner;

// The last row of the Quick Cut deck: the cut type and its hint (or the note
// that an audio clip saves as MP3), the Captions and Branding buttons with
// their popovers, and the save group: Share, Add to Editor and Save Clip, or
// while saving the progress with Cancel.
class QuickCutFooter : public QWidget {
    Q_OBJECT
public:
    explicit QuickCutFooter(QuickCutModel* model, QWidget* parent = nullptr);

    // Builds the Captions popover's content when it first opens; the host
    // asks for the Fix Words sheet through fixWordsRequested().
    std::function<QWidget*()> makeCaptionForm;

    // The Captions popover's height once every setting shows: the screen's
    // usable height less 150, at most 1160; the natural height otherwise.
    // The popover scrolls what does not fit.
    static constexpr int noScreenHeight = 650;
    static std::optional<int> captionsPopoverHeight(bool showsEverySetting, std::optional<int> screenHeight);

    // Anything will be burned into the saved picture.
    bool drawsOnPicture() const;
    // The hint beside the cut type.
    QString cutHint() const;

    SegmentedControl* cutType() const { return m_cutType; }
    QLabel* hint() const { return m_hint; }
    QWidget* mp3Note() const { return m_mp3; }
    QToolButton* captionsButton() const { return m_captions; }
    QToolButton* brandingButton() const { return m_branding; }
    QToolButton* shareButton() const { return m_share; }
    KeyButton* addToEditorButton() const { return m_addToEditor; }
    KeyButton* saveButton() const { return m_save; }
    QWidget* savingGroup() const { return m_saving; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }
    AnchoredPopover* captionsPopover() const { return m_captionsPopover; }
    AnchoredPopover* brandingPopover() const { return m_brandingPopover; }

    void setShowingCaptions(bool showing);
    void setShowingBranding(bool showing);

signals:
    void fixWordsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();
    // The buttons' symbols in the footer's present colours.
    void followSymbols();
    void followCaptionsHeight();

    QPointer<QuickCutModel> m_model;
    QWidget* m_cutGroup = nullptr;
    SegmentedControl* m_cutType = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_mp3 = nullptr;
    QLabel* m_wave = nullptr;
    QToolButton* m_captions = nullptr;
    Spinner* m_spinner = nullptr;
    QWidget* m_captionsGroup = nullptr;
    QToolButton* m_branding = nullptr;
    QWidget* m_idle = nullptr;
    QToolButton* m_share = nullptr;
    KeyButton* m_addToEditor = nullptr;
    KeyButton* m_save = nullptr;
    QWidget* m_saving = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    AnchoredPopover* m_captionsPopover = nullptr;
    AnchoredPopover* m_brandingPopover = nullptr;
};
