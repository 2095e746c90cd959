/*
 * Builds the captions panel as a column of group boxes (a state block, Look, Swearing, word
 * actions and language) and keeps it in step with a CaptionController. The constructor connects
 * each control to the controller and subscribes to the controller's change signals. Those signals
 * lead into refresh() or refreshLanguages(), which work out what shows from the controller's
 * activity, transcript, style and on flag, plus the selection and output size held here.
 * CaptionFormRules makes every show-or-hide decision, so this code only applies them to widgets.
 * Updates made from code to the checkboxes and the picker run under QSignalBlocker, so they are
 * not echoed back to the controller as user edits.
 */
#include "captions/CaptionForm.h"

#include "captions/CaptionCensorRows.h"
#include "captions/CaptionController.h"
#include "captions/CaptionLookRows.h"
#include "captions/CaptionPlacementCheck.h"
#include "captions/CaptionStyleBinding.h"
#include "captions/NoteLabel.h"
#include "kit/Symbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Resolution of the determinate progress bar. refresh() maps a fraction of 0.4 to value 400 of
// 1000.
constexpr int progressSteps = 1000;

// Makes a group box parented to the panel. Callers pass QString() for the sections that carry no
// heading.
QGroupBox* section(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    return box;
}

} // namespace

// Stores the selection, output size and both host callbacks, and wraps the controller's current
// style in a CaptionStyleBinding owned by this widget, which the Look and Swearing rows edit.
// Every widget is built before the final refresh() calls, because refresh() dereferences all of
// them.
CaptionForm::CaptionForm(CaptionController* controller, double inPoint, double outPoint,
                         std::optional<QSizeF> outputSize, Action listen, Action fixWords, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_inPoint(inPoint)
    , m_outPoint(outPoint)
    , m_outputSize(outputSize)
    , m_listen(std::move(listen))
    , m_fixWordsAction(std::move(fixWords))
    , m_style(new CaptionStyleBinding(controller->style(), this))
{
    // This is only a minimum; the column can still grow wider.
    setMinimumWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    // The state block is built first so it sits at the top. buildState fills it with four
    // alternative sub-widgets, and refresh() shows exactly one of them.
    m_stateBox = section(QString(), this);
    buildState(new QVBoxLayout(m_stateBox));
    column->addWidget(m_stateBox);

    m_lookBox = section(QStringLiteral("Look"), this);
    // The look rows and the censor rows share m_style, so an edit in either one reaches the
    // controller through the same binding.
    m_lookRows = new CaptionLookRows(m_style, m_lookBox);
    (new QVBoxLayout(m_lookBox))->addWidget(m_lookRows);
    column->addWidget(m_lookBox);

    m_swearBox = section(QStringLiteral("Swearing"), this);
    m_censorRows = new CaptionCensorRows(m_style, 0, m_swearBox);
    (new QVBoxLayout(m_swearBox))->addWidget(m_censorRows);
    column->addWidget(m_swearBox);

    m_actionsBox = section(QString(), this);
    auto* actions = new QVBoxLayout(m_actionsBox);
    // The icons are tinted with the button text colour read once here, at construction.
    const QColor text = palette().color(QPalette::ButtonText);
    m_fixWords = new QPushButton(Symbols::icon(QStringLiteral("pencil"), text), QStringLiteral("Fix Words…"),
                                 m_actionsBox);
    m_fixWords->setToolTip(QStringLiteral("Correct anything that was misheard, such as names"));
    // The host's fix-words callback may be empty; a click then does nothing.
    connect(m_fixWords, &QPushButton::clicked, this, [this] {
        if (m_fixWordsAction)
            m_fixWordsAction();
    });
    // Listen Again uses listenButton's wiring, so it calls the same host listen action as the
    // state block's buttons.
    m_listenAgain = listenButton(QStringLiteral("Listen Again"), m_actionsBox);
    // Red icon and red label text mark removal as destructive.
    const QColor destructive(255, 59, 48);
    m_remove = new QPushButton(Symbols::icon(QStringLiteral("trash"), destructive), QStringLiteral("Remove Captions"),
                               m_actionsBox);
    QPalette red = m_remove->palette();
    red.setColor(QPalette::ButtonText, destructive);
    m_remove->setPalette(red);
    // Removal goes to the controller directly, with no host callback in between.
    connect(m_remove, &QPushButton::clicked, m_controller, &CaptionController::remove);
    for (QPushButton* button : {m_fixWords, m_listenAgain, m_remove})
        actions->addWidget(button);
    column->addWidget(m_actionsBox);

    // buildLanguage creates m_languageBox, so it must run before the box is added to the column.
    buildLanguage();
    column->addWidget(m_languageBox);
    column->addStretch(1);

    // The panel edits the controller's style through one binding.
    connect(m_style, &CaptionStyleBinding::changed, m_controller, &CaptionController::setStyle);
    // When the style changes on the controller's side, the binding is reset to it. refresh() then
    // reruns, because the placement notes depend on the style.
    connect(m_controller, &CaptionController::styleChanged, this, [this] {
        m_style->set(m_controller->style());
        refresh();
    });
    // These three signals only change what refresh() derives, so they connect straight to it.
    for (auto signal : {&CaptionController::isOnChanged, &CaptionController::transcriptChanged,
                        &CaptionController::activityChanged})
        connect(m_controller, signal, this, &CaptionForm::refresh);
    // A new current language may be missing from the supported list, so the picker entries are
    // rebuilt first. refresh() then updates the language tooltip and the sections.
    connect(m_controller, &CaptionController::languageChanged, this, [this] {
        refreshLanguages();
        refresh();
    });
    connect(m_controller, &CaptionController::languagesChanged, this, &CaptionForm::refreshLanguages);
    // The blocker stops toggled from firing while the box is set from the controller, so
    // setAutomatic is not called back.
    connect(m_controller, &CaptionController::automaticChanged, this, [this] {
        const QSignalBlocker quiet(m_automatic);
        m_automatic->setChecked(m_controller->automatic());
    });
    // One pass of each refresh makes the panel match the controller before any signal arrives.
    refreshLanguages();
    refresh();
}

QPushButton* CaptionForm::listenButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(Symbols::icon(QStringLiteral("captions.bubble"),
                                                 palette().color(QPalette::ButtonText)),
                                   title, parent);
    button->setToolTip(CaptionFormRules::listenHelp);
    // Every listen button calls the host's listen action, which may be empty.
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_listen)
            m_listen();
    });
    return button;
}

// Adds four sibling widgets to the state box's layout: working, failed, explained and toggled.
// refresh() makes exactly one of them visible, matching stateBlock().
void CaptionForm::buildState(QVBoxLayout* layout)
{
    const QColor secondary = NoteLabel::secondary(this);

    m_working = new QWidget(m_stateBox);
    auto* working = new QVBoxLayout(m_working);
    working->setContentsMargins(0, 0, 0, 0);
    working->setSpacing(6);
    m_progress = new QProgressBar(m_working);
    // The bar's own percentage is hidden; m_progressText carries the activity's text instead.
    m_progress->setTextVisible(false);
    working->addWidget(m_progress);
    auto* row = new QHBoxLayout;
    m_progressText = new QLabel(m_working);
    QPalette dim = m_progressText->palette();
    dim.setColor(QPalette::WindowText, secondary);
    m_progressText->setPalette(dim);
    m_progressText->setWordWrap(true);
    // Plain text means activity messages are never interpreted as rich text.
    m_progressText->setTextFormat(Qt::PlainText);
    row->addWidget(m_progressText, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_working);
    // Cancel goes straight to the controller; the panel leaves the progress block only when the
    // controller's activity changes.
    connect(m_cancel, &QPushButton::clicked, m_controller, &CaptionController::cancel);
    row->addWidget(m_cancel);
    working->addLayout(row);
    layout->addWidget(m_working);

    m_failed = new QWidget(m_stateBox);
    auto* failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    m_failure = new NoteLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), NoteLabel::orange(),
                              m_failed);
    failed->addWidget(m_failure);
    // The title is left empty here. refresh() sets it to Add Captions or Listen Again, depending
    // on whether captions exist.
    m_failedListen = listenButton(QString(), m_failed);
    failed->addWidget(m_failedListen, 0, Qt::AlignLeft);
    layout->addWidget(m_failed);

    m_explained = new QWidget(m_stateBox);
    auto* explained = new QVBoxLayout(m_explained);
    explained->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(CaptionFormRules::explanation, m_explained);
    text->setWordWrap(true);
    text->setPalette(dim);
    QFont callout = text->font();
    // One point smaller than the panel font, but never below 7. For example, 13 pt becomes 12 pt,
    // and 7.5 pt becomes 7 rather than 6.5.
    callout.setPointSizeF(std::max(7.0, callout.pointSizeF() - 1));
    text->setFont(callout);
    explained->addWidget(text);
    // The title is fixed at Add Captions because this block shows only when the clip has no
    // transcript.
    m_addCaptions = listenButton(CaptionFormRules::listenTitle(false), m_explained);
    explained->addWidget(m_addCaptions, 0, Qt::AlignLeft);
    layout->addWidget(m_explained);

    m_toggled = new QWidget(m_stateBox);
    auto* toggled = new QVBoxLayout(m_toggled);
    toggled->setContentsMargins(0, 0, 0, 0);
    m_show = new QCheckBox(QStringLiteral("Show captions"), m_toggled);
    m_show->setToolTip(
        QStringLiteral("Draws captions on the saved clip. Turn off to keep the words but save without them."));
    // A user toggle sets the controller's on flag. refresh() re-sets the box under a signal
    // blocker, so that path never loops.
    connect(m_show, &QCheckBox::toggled, m_controller, &CaptionController::setOn);
    toggled->addWidget(m_show);
    // refresh() adds the notes to this nested layout and deletes them again on the next pass.
    m_notesLayout = new QVBoxLayout;
    toggled->addLayout(m_notesLayout);
    layout->addWidget(m_toggled);
}

void CaptionForm::buildLanguage()
{
    m_languageBox = section(QString(), this);
    auto* form = new QFormLayout(m_languageBox);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_language = new QComboBox(m_languageBox);
    m_language->setAccessibleName(QStringLiteral("Language"));
    form->addRow(QStringLiteral("Language"), m_language);
    // activated fires only when the user picks an item, not on the setCurrentIndex in
    // refreshLanguages. Each item's data holds the language id.
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { m_controller->setLanguage(m_language->itemData(index).toString()); });
    m_automatic = new QCheckBox(QStringLiteral("Caption new clips automatically"), m_languageBox);
    m_automatic->setToolTip(QStringLiteral("Starts listening as soon as a clip opens in Quick Cut"));
    // This is the starting state; later updates arrive through automaticChanged.
    m_automatic->setChecked(m_controller->automatic());
    connect(m_automatic, &QCheckBox::toggled, m_controller, &CaptionController::setAutomatic);
    form->addRow(m_automatic);
}

// The selection feeds the coverage and heard-nothing notes and the swear words found, so the panel
// refreshes.
void CaptionForm::setSelection(double inPoint, double outPoint)
{
    m_inPoint = inPoint;
    m_outPoint = outPoint;
    refresh();
}

// The output size decides whether placement notes can be worked out at all.
void CaptionForm::setOutputSize(std::optional<QSizeF> outputSize)
{
    m_outputSize = outputSize;
    refresh();
}

// The clip counts as having captions whenever the controller holds a transcript, whether or not
// the captions are switched on.
bool CaptionForm::hasCaptions() const
{
    return m_controller->transcript().has_value();
}

CaptionFormRules::StateBlock CaptionForm::stateBlock() const
{
    return CaptionFormRules::stateBlock(m_controller->activity(), hasCaptions());
}

// Returns the listen button of the current state block. It returns nullptr for progress and
// showToggle, which have no listen button.
QPushButton* CaptionForm::stateListenButton() const
{
    switch (stateBlock()) {
    case CaptionFormRules::StateBlock::failure:
        return m_failedListen;
    case CaptionFormRules::StateBlock::explanation:
        return m_addCaptions;
    default:
        return nullptr;
    }
}

void CaptionForm::refreshLanguages()
{
    // The blocker keeps clear() and addItem from emitting index-change signals while the list is
    // rebuilt.
    const QSignalBlocker quiet(m_language);
    m_language->clear();
    const QList<CaptionLanguage> choices =
        CaptionFormRules::languageChoices(m_controller->languages(), m_controller->language());
    for (const CaptionLanguage& choice : choices)
        m_language->addItem(choice.name, choice.id);
    // findData gives -1 when no entry carries the id, and setCurrentIndex(-1) leaves the picker
    // with nothing selected.
    m_language->setCurrentIndex(m_language->findData(m_controller->language()));
}

// Recomputes every visible part from the controller and the stored selection and output size. The
// notes are recreated each time; everything else only has its visibility or value set on widgets
// that already exist.
void CaptionForm::refresh()
{
    using CaptionFormRules::StateBlock;
    const CaptionActivity& activity = m_controller->activity();
    const bool captions = hasCaptions();
    const StateBlock block = stateBlock();

    m_working->setVisible(block == StateBlock::progress);
    if (block == StateBlock::progress) {
        // A known fraction is clamped to 0..1 and then scaled. For example, 0.4567 gives
        // lround(456.7) = 457, and 1.3 shows as a full bar.
        if (activity.fraction) {
            m_progress->setRange(0, progressSteps);
            m_progress->setValue(int(std::lround(std::clamp(*activity.fraction, 0.0, 1.0) * progressSteps)));
        } else {
            m_progress->setRange(0, 0); // moving, with no end known
        }
        m_progressText->setText(activity.text);
    }
    m_failed->setVisible(block == StateBlock::failure);
    if (block == StateBlock::failure) {
        m_failure->set(QStringLiteral("exclamationmark.triangle.fill"), activity.text, NoteLabel::orange());
        // The failure block's button reads Listen Again when captions survive the failure, and Add
        // Captions otherwise.
        m_failedListen->setText(CaptionFormRules::listenTitle(captions));
    }
    m_explained->setVisible(block == StateBlock::explanation);
    m_toggled->setVisible(block == StateBlock::showToggle);
    {
        // The box is kept in sync even while it is hidden. The blocker stops this from calling
        // setOn.
        const QSignalBlocker quiet(m_show);
        m_show->setChecked(m_controller->isOn());
    }

    // Deleting each label also removes it from m_notesLayout, so clear() only has to drop the
    // pointers.
    qDeleteAll(m_notes);
    m_notes.clear();
    // This branch dereferences transcript() without checking it, which is sound because showToggle
    // is chosen only when a transcript exists.
    if (block == StateBlock::showToggle && m_controller->isOn()) {
        const CaptionStyle& style = m_controller->style();
        CaptionFormRules::NoteFacts facts;
        facts.timing = m_controller->transcript()->timing;
        facts.placementKnown = m_outputSize.has_value();
        // Covered can only be true when an output size is known.
        facts.placementCovered = m_outputSize && CaptionPlacementCheck::isCovered(style, *m_outputSize);
        facts.bottomUndragged = style.placement == CaptionStyle::Placement::bottom && !style.customY;
        facts.covers = m_controller->covers(m_inPoint, m_outPoint);
        // heardNothing is worked out only when the transcript covers the selection. notes()
        // ignores it otherwise anyway.
        facts.heardNothing = facts.covers && m_controller->lines(m_inPoint, m_outPoint).isEmpty();
        for (const CaptionFormRules::Note& note : CaptionFormRules::notes(facts)) {
            // Orange marks something to act on; information uses the dim secondary colour. The
            // labels are parented to m_toggled, so they hide along with it.
            auto* label = new NoteLabel(note.symbol, note.text,
                                        note.orange ? NoteLabel::orange() : NoteLabel::secondary(this), m_toggled);
            label->setSizeDelta(-1);
            m_notesLayout->addWidget(label);
            m_notes.append(label);
        }
    }

    // Look, Swearing and the word actions show together; language follows its own rule in
    // CaptionFormRules::sections.
    const CaptionFormRules::Sections shown = CaptionFormRules::sections(activity, captions, m_controller->isOn());
    m_lookBox->setVisible(shown.look);
    m_swearBox->setVisible(shown.swearing);
    // Swear words are looked up only while the section is visible.
    if (shown.swearing)
        m_censorRows->setFound(m_controller->swearWords(m_inPoint, m_outPoint));
    m_actionsBox->setVisible(shown.wordActions);
    m_languageBox->setVisible(shown.language);
    // Once captions exist, a language change has no effect until the clip is listened to again, so
    // the tooltip says so.
    m_language->setToolTip(captions ? QStringLiteral("The language spoken in the clip. Choose Listen Again after "
                                                     "changing it.")
                                    : QStringLiteral("The language spoken in the clip"));
}
