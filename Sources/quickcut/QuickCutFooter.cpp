/*
 * Builds the footer row of Quick Cut and refreshes it from the model, its caption controller, and
 * the optional library, exporter and branding store. Every relevant signal lands on follow. follow
 * recomputes which groups show, the cut hint, the progress value and whether Save is enabled, and
 * through followSymbols it redraws the icons. The Captions and Branding popovers are created on
 * first opening and then kept; each button's checked state mirrors whether its popover is open.
 * Clicks go to the model, which reports back through the same signals.
 */
#include "quickcut/QuickCutFooter.h"

#include "quickcut/AnchoredPopover.h"
#include "quickcut/HintLabel.h"
#include "quickcut/KeyButton.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutPictureRules.h"
#include "quickcut/Spinner.h"
#include "captions/CaptionController.h"
#include "export/BrandingForm.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "kit/FileRevealer.h"
#include "kit/SegmentedControl.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

// Text-beside-icon buttons; followSymbols sets their icons later.
QToolButton* labelledButton(const QString& title, const QString& help)
{
    auto* button = new QToolButton;
    button->setText(title);
    button->setToolTip(help);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

QuickCutFooter::QuickCutFooter(QuickCutModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    // Cut type, or the MP3 note.
    m_cutGroup = new QWidget;
    auto* cutRow = new QHBoxLayout(m_cutGroup);
    cutRow->setContentsMargins(0, 0, 0, 0);
    cutRow->setSpacing(10);
    // Index 0 is Exact and sets precise; follow maps precise back to index 0 and fast to 1.
    m_cutType = new SegmentedControl(QStringLiteral("Cut type"), {QStringLiteral("Exact"), QStringLiteral("Fast")});
    connect(m_cutType, &SegmentedControl::chosen, this, [this](int index) {
        if (m_model)
            m_model->setPrecise(index == 0);
    });
    cutRow->addWidget(m_cutType);
    m_hint = new HintLabel;
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_hint->setFont(small);
    // Stretch 1 lets the hint take the row's spare width.
    cutRow->addWidget(m_hint, 1);
    row->addWidget(m_cutGroup, 1);

    // The MP3 note, shown by follow in place of the cut group for any clip that does not save as
    // MP4.
    m_mp3 = new QWidget;
    auto* mp3Row = new QHBoxLayout(m_mp3);
    mp3Row->setContentsMargins(0, 0, 0, 0);
    mp3Row->setSpacing(5);
    m_wave = new QLabel;
    auto* mp3Text = new QLabel(QStringLiteral("Saves as MP3"));
    mp3Text->setForegroundRole(QPalette::PlaceholderText);
    mp3Text->setFont(small);
    mp3Row->addWidget(m_wave);
    mp3Row->addWidget(mp3Text);
    row->addWidget(m_mp3);
    row->addStretch(0);

    // Captions.
    m_captionsGroup = new QWidget;
    auto* captionsRow = new QHBoxLayout(m_captionsGroup);
    captionsRow->setContentsMargins(0, 0, 0, 0);
    captionsRow->setSpacing(5);
    // The spinner shows while captions are being worked on.
    m_spinner = new Spinner;
    captionsRow->addWidget(m_spinner);
    m_captions = labelledButton(QStringLiteral("Captions"),
                                QStringLiteral("Write captions from what is said in the clip, and choose how they look"));
    m_captions->setCheckable(true);
    captionsRow->addWidget(m_captions);
    row->addWidget(m_captionsGroup);
    // Opens when no popover exists yet or it is hidden, and closes it otherwise. The popover's
    // visibility decides, not the button's own checked state.
    connect(m_captions, &QToolButton::clicked, this, [this] { setShowingCaptions(!m_captionsPopover || !m_captionsPopover->isVisible()); });

    // Branding.
    m_branding = labelledButton(QStringLiteral("Branding"),
                                QStringLiteral("Add your channel name and logo to the end of saved clips"));
    m_branding->setCheckable(true);
    row->addWidget(m_branding);
    connect(m_branding, &QToolButton::clicked, this, [this] { setShowingBranding(!m_brandingPopover || !m_brandingPopover->isVisible()); });

    // The save group while idle.
    m_idle = new QWidget;
    auto* idleRow = new QHBoxLayout(m_idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    idleRow->setSpacing(10);
    m_share = labelledButton(QStringLiteral("Share"),
                             QStringLiteral("Open an upload page for the saved clip, or show it in its folder."));
    m_share->setPopupMode(QToolButton::InstantPopup);
    // The menu is parented to the button, and InstantPopup opens it on any click.
    auto* shareMenu = new QMenu(m_share);
    // Makes one slot per upload page. The address is captured by value, so each menu entry keeps
    // its own page.
    const auto upload = [this](const QString& address) {
        return [this, address] {
            if (m_model)
                m_model->openUploadPage(address);
        };
    };
    shareMenu->addAction(QStringLiteral("Upload to YouTube\u2026"), this, upload(QuickCutModel::youtubeUploadPage));
    shareMenu->addAction(QStringLiteral("Upload to TikTok\u2026"), this, upload(QuickCutModel::tiktokUploadPage));
    shareMenu->addAction(QStringLiteral("Upload to Facebook\u2026"), this, upload(QuickCutModel::facebookUploadPage));
    shareMenu->addSeparator();
    // Does nothing until the model has a saved file.
    shareMenu->addAction(QStringLiteral("Show in Folder"), this, [this] {
        if (m_model && m_model->lastSaved())
            FileRevealer::reveal(*m_model->lastSaved());
    });
    m_share->setMenu(shareMenu);
    idleRow->addWidget(m_share);

    m_addToEditor = new KeyButton(QStringLiteral("Add to Editor"), QStringLiteral("E"), QString(), 6);
    m_addToEditor->setToolTip(QStringLiteral("Send this selection to the Clip Editor sequence (E)"));
    connect(m_addToEditor, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->sendToEditor();
    });
    idleRow->addWidget(m_addToEditor);

    // Ctrl+Return appears both as the key cap and in the tooltip.
    m_save = new KeyButton(QStringLiteral("Save Clip"), KeyNames::cap(Qt::CTRL | Qt::Key_Return), QString(), 6);
    m_save->setProminent(true);
    m_save->setToolTip(KeyNames::help(QStringLiteral("Save the selection to Downloads"), Qt::CTRL | Qt::Key_Return));
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->save();
    });
    idleRow->addWidget(m_save);
    row->addWidget(m_idle);

    // The save group while saving.
    m_saving = new QWidget;
    auto* savingRow = new QHBoxLayout(m_saving);
    savingRow->setContentsMargins(0, 0, 0, 0);
    savingRow->setSpacing(10);
    m_progress = new QProgressBar;
    // The range 0 to 1000 turns the export's progress fraction into a bar value; 0.425 becomes
    // 425.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(150);
    savingRow->addWidget(m_progress);
    auto* saving = new QLabel(QStringLiteral("Saving\u2026"));
    saving->setForegroundRole(QPalette::PlaceholderText);
    savingRow->addWidget(saving);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->cancelSave();
    });
    savingRow->addWidget(m_cancel);
    row->addWidget(m_saving);

    // Range, precision, saving, headline and framing changes can all change the hint, the visible
    // groups or Save's state, so each one reruns the whole follow.
    connect(model, &QuickCutModel::clipIDChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::inPointChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::outPointChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::preciseChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::isSavingChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::lastSavedChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::headlineChanged, this, &QuickCutFooter::follow);
    connect(model, &QuickCutModel::reframeChanged, this, &QuickCutFooter::follow);
    CaptionController* captions = model->captions();
    connect(captions, &CaptionController::isOnChanged, this, &QuickCutFooter::follow);
    connect(captions, &CaptionController::activityChanged, this, &QuickCutFooter::follow);
    connect(captions, &CaptionController::transcriptChanged, this, &QuickCutFooter::follow);
    // The library, exporter and branding store are optional; each is followed only when present.
    if (ClipLibrary* library = model->services().library)
        connect(library, &ClipLibrary::clipsChanged, this, &QuickCutFooter::follow);
    if (ExportEngine* exporter = model->services().exporter)
        connect(exporter, &ExportEngine::phaseChanged, this, &QuickCutFooter::follow);
    if (BrandingStore* store = model->services().branding)
        connect(store, &BrandingStore::brandingChanged, this, &QuickCutFooter::follow);
    // Fills the row once for the state the model already holds.
    follow();
}

// A screen 900 high gives min(750, 1160) = 750. A screen 1440 high gives 1290, capped to 1160. No
// screen gives 650 - 150 = 500. While not every setting shows, nullopt leaves the popover at its
// natural height.
std::optional<int> QuickCutFooter::captionsPopoverHeight(bool showsEverySetting, std::optional<int> screenHeight)
{
    if (!showsEverySetting)
        return std::nullopt;
    return std::min(screenHeight.value_or(noScreenHeight) - 150, 1160);
}

// Combines three sources for the picture rules: branding that applies to this clip, captions that
// are both allowed and on, and a non-empty headline on a clip that can be reframed.
bool QuickCutFooter::drawsOnPicture() const
{
    if (!m_model)
        return false;
    const BrandingStore* store = m_model->services().branding;
    const bool branding = store && QuickCutPictureRules::brandingApplies(store->branding(), m_model->clip());
    return QuickCutPictureRules::drawsOnPicture(branding, m_model->canCaption() && m_model->captions()->isOn(),
                                                m_model->canReframe() && !m_model->headline().isEmpty());
}

// With the model gone, the hint is built as for a fast cut.
QString QuickCutFooter::cutHint() const
{
    return QuickCutPictureRules::cutHint(drawsOnPicture(), m_model && m_model->precise());
}

// When the caption form factory is unset or returns null, nothing opens and the button keeps its
// state. The height is set before setOpen, so the popover opens at its final size.
void QuickCutFooter::setShowingCaptions(bool showing)
{
    if (!m_model)
        return;
    if (showing && !m_captionsPopover) {
        QWidget* form = makeCaptionForm ? makeCaptionForm() : nullptr;
        if (!form)
            return;
        m_captionsPopover = new AnchoredPopover(form, 360, m_captions);
        // Unchecks the button when the popover closes itself.
        connect(m_captionsPopover, &AnchoredPopover::closed, this, [this] { m_captions->setChecked(false); });
    }
    if (m_captionsPopover) {
        followCaptionsHeight();
        m_captionsPopover->setOpen(showing);
    }
    m_captions->setChecked(showing);
}

// Branding needs the store. Without one the popover is never built, and opening does nothing.
void QuickCutFooter::setShowingBranding(bool showing)
{
    if (!m_model)
        return;
    if (showing && !m_brandingPopover) {
        BrandingStore* store = m_model->services().branding;
        if (!store)
            return;
        m_brandingPopover = new AnchoredPopover(new BrandingForm(store), 340, m_branding);
        connect(m_brandingPopover, &AnchoredPopover::closed, this, [this] { m_branding->setChecked(false); });
    }
    if (m_brandingPopover)
        m_brandingPopover->setOpen(showing);
    m_branding->setChecked(showing);
}

// The full height applies only once a transcript exists, captions are on and no caption work is
// running. The usable height comes from the primary screen.
void QuickCutFooter::followCaptionsHeight()
{
    if (!m_captionsPopover || !m_model)
        return;
    const CaptionController* captions = m_model->captions();
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_captionsPopover->setFixedContentHeight(captionsPopoverHeight(
        captions->transcript().has_value() && captions->isOn() && !captions->activity().isWorking(),
        screen ? std::optional(screen->availableGeometry().height()) : std::nullopt));
}

void QuickCutFooter::changeEvent(QEvent* event)
{
    // The base handles the event first; any other change type passes through untouched.
    QWidget::changeEvent(event);
    // Built before the window gives it the dark palette: the symbols are
    // drawn again in the colours the footer shows.
    if (event->type() == QEvent::PaletteChange)
        followSymbols();
}

void QuickCutFooter::followSymbols()
{
    // Does nothing until the share button exists, so a call before the constructor has built the
    // buttons touches no null widget.
    if (!m_share)
        return;
    const QColor ink = palette().color(QPalette::ButtonText);
    m_share->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), ink));
    // The wave icon is drawn in the placeholder colour at 14 pixels, to sit with the smaller MP3
    // text.
    m_wave->setPixmap(Symbols::icon(QStringLiteral("waveform"), palette().color(QPalette::PlaceholderText), 14)
                          .pixmap(14, 14));
    if (!m_model)
        return;
    // A filled captions symbol marks captions as on. A filled seal marks branding that is enabled
    // and has content.
    m_captions->setIcon(Symbols::icon(m_model->captions()->isOn() ? QStringLiteral("captions.bubble.fill")
                                                                  : QStringLiteral("captions.bubble"),
                                      ink));
    const BrandingStore* store = m_model->services().branding;
    const bool branded = store && store->branding().isEnabled && store->branding().hasContent();
    m_branding->setIcon(Symbols::icon(branded ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("seal"), ink));
}

void QuickCutFooter::follow()
{
    if (!m_model)
        return;
    const std::optional<MediaClip> clip = m_model->clip();
    // Without a clip this is false, so the MP3 note shows.
    const bool mp4 = clip && clip->format == OutputFormat::mp4;
    m_cutGroup->setVisible(mp4);
    m_mp3->setVisible(!mp4);
    // The hint text also becomes the cut type's tooltip.
    const QString hint = cutHint();
    m_cutType->setCurrentIndex(m_model->precise() ? 0 : 1);
    m_cutType->setToolTip(QuickCutPictureRules::cutTypeHelp(hint));
    m_hint->setText(hint);

    const CaptionController* captions = m_model->captions();
    m_captionsGroup->setVisible(m_model->canCaption());
    m_spinner->setVisible(captions->activity().isWorking());
    // The transcript or caption activity may have changed, so the popover height is worked out
    // again.
    followCaptionsHeight();

    // Branding is offered only for video clips.
    m_branding->setVisible(clip && clip->kind == MediaKind::video);

    // Saving comes from the model, so the saving group can show before the exporter reports a
    // running phase. The progress bar shows only while the phase runs.
    const bool saving = m_model->isSaving();
    const ExportEngine* exporter = m_model->services().exporter;
    const bool exporting = exporter && exporter->phase().isRunning();
    const bool engineHeld = exporter && exporter->isBusy();
    m_idle->setVisible(!saving);
    m_saving->setVisible(saving);
    m_progress->setVisible(exporting);
    if (exporting)
        m_progress->setValue(int(std::clamp(exporter->phase().progress(), 0.0, 1.0) * 1000));
    // Share appears once the model has a last saved file.
    m_share->setVisible(m_model->lastSaved().has_value());
    followSymbols();
    const double length = std::max(m_model->outPoint() - m_model->inPoint(), 0.0);
    // Save stays disabled while the export engine is busy or while the range is shorter than the
    // model's shortest save.
    m_save->setEnabled(!engineHeld && length >= QuickCutModel::shortestSave);
}
