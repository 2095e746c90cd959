/*
 * Lays out the section picker's controls for one SectionPickerModel: a transport row, a replay
 * graph above a trim strip, start and end fields, a footer with the format choice and download
 * buttons, and a list of queued jobs. Model signals drive refresh, refreshTime and refreshJobs,
 * which push the model's values into the widgets. Edits flow back through four SecondsBinding
 * objects whose changed handlers write the model's in and out points. The strip works in seconds
 * relative to the zoom window's start, while the fields and graph use absolute times. m_syncing is
 * raised while refresh writes the bindings, so that those writes are not sent back to the model.
 */
#include "picker/SectionPickerDeck.h"

#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/library/TimeFormat.h"
#include "picker/PickerText.h"
#include "picker/ReplayGraph.h"
#include "picker/SectionJobRow.h"
#include "picker/SectionPickerModel.h"
#include "quickcut/RangeTrimView.h"
#include "quickcut/SecondsBinding.h"
#include "quickcut/TimestampField.h"
#include "kit/KeyCap.h"
#include "kit/KeyNames.h"
#include "kit/MenuText.h"
#include "kit/SegmentedControl.h"
#include "kit/Symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using PickerText::Size;
using PickerText::Tone;

namespace {

// A row of a label and a key cap, as the buttons that name their key show it.
QWidget* keyed(const QString& text, const QString& key, QWidget* parent, int spacing)
{
    auto* box = new QWidget(parent);
    // The labels let mouse events pass through, so a press on the text or key cap reaches the
    // button underneath.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(spacing);
    row->addWidget(new QLabel(text));
    row->addWidget(new KeyCap(key));
    return box;
}

// A push button whose label is a row of widgets.
QPushButton* keyedButton(const QString& text, const QString& key, int spacing)
{
    auto* button = new QPushButton;
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* label = keyed(text, key, button, spacing);
    layout->addWidget(label);
    // The button has no text of its own, so its minimum size comes from the row's hint plus 8
    // points of height.
    button->setMinimumSize(label->sizeHint() + QSize(0, 8));
    button->setAccessibleName(text);
    return button;
}

// The keys of the two download buttons, as the window's key map reads them.
const QKeySequence mainKeys(Qt::CTRL | Qt::Key_Return);
const QKeySequence queueKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);

// The colour as #AARRGGBB text, for the inline span that refreshTime adds to the time label.
QString secondaryHex() { return PickerText::colour(Tone::secondary).name(QColor::HexArgb); }

} // namespace

// Two bindings serve the strip's handles in window-relative seconds and two serve the fields in
// absolute seconds; all start at 0 until refresh fills them.
SectionPickerDeck::SectionPickerDeck(SectionPickerModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_stripIn(new SecondsBinding(0, this)), m_stripOut(new SecondsBinding(0, this)),
      m_fieldIn(new SecondsBinding(0, this)), m_fieldOut(new SecondsBinding(0, this))
{
    auto* column = new QVBoxLayout(this);
    // The side margins sit on each row, so the divider can reach the edges.
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    column->addWidget(makeTransport());
    column->addWidget(makeStripBlock());
    column->addWidget(makeFields());
    column->addWidget(PickerText::divider());
    column->addWidget(makeFooter());
    // Starts empty; refreshJobs fills it with one row per job and hides it when there are none.
    m_jobBox = new QWidget;
    m_jobList = new QVBoxLayout(m_jobBox);
    m_jobList->setContentsMargins(16, 2, 16, 0);
    m_jobList->setSpacing(4);
    column->addWidget(m_jobBox);

    // Handle drags write the model's points, the window's start added back.
    connect(m_stripIn, &SecondsBinding::changed, this, [this](double value) {
        // Skipped while m_syncing is raised, so values written by refreshStrip do not come back as
        // edits.
        if (m_syncing || !m_model)
            return;
        // A window starting at 120 with the handle at 15 sets the in point to 135.
        m_model->setInPoint(value + windowStart());
        // The player gets the in point the model holds after setting, not the raw handle value.
        m_model->player()->restartAt = m_model->inPoint();
    });
    connect(m_stripOut, &SecondsBinding::changed, this, [this](double value) {
        if (m_syncing || !m_model)
            return;
        // Mirrors the in handle, setting the player's stop point from the model's out point.
        m_model->setOutPoint(value + windowStart());
        m_model->player()->stopAt = m_model->outPoint();
    });
    connect(m_fieldIn, &SecondsBinding::changed, this, [this](double value) {
        if (!m_syncing && m_model)
            m_model->setInPoint(value);
    });
    connect(m_fieldOut, &SecondsBinding::changed, this, [this](double value) {
        if (!m_syncing && m_model)
            m_model->setOutPoint(value);
    });

    using M = SectionPickerModel;
    // Each of these changes can touch the strip, menus, fields or footer, so all of them lead to a
    // full refresh.
    for (auto signal : {&M::inPointChanged, &M::outPointChanged, &M::zoomWindowChanged, &M::filmstripChanged,
                        &M::detailsChanged, &M::phaseChanged})
        connect(model, signal, this, &SectionPickerDeck::refresh);
    // A moving playhead and a play or pause change only need the time label, the play icon and the
    // strip's playhead marker.
    connect(model, &M::playheadChanged, this, &SectionPickerDeck::refreshTime);
    connect(model, &M::replayMomentsChanged, this, &SectionPickerDeck::refresh);
    connect(model, &M::jobsChanged, this, &SectionPickerDeck::refreshJobs);
    connect(model, &M::formatChanged, this, &SectionPickerDeck::refresh);
    connect(model, &M::addToSequenceChanged, this, &SectionPickerDeck::refresh);
    connect(model->player(), &PlayerController::isPlayingChanged, this, &SectionPickerDeck::refreshTime);
    // Fills everything once from the model's current state, before any signal arrives.
    refresh();
    refreshJobs();
}

double SectionPickerDeck::windowStart() const
{
    // Without a zoom window the strip starts at 0.
    return m_model && m_model->zoomWindow() ? m_model->zoomWindow()->lower : 0;
}

double SectionPickerDeck::windowLength() const
{
    if (!m_model)
        return 0;
    // The zoom window's length, or the whole duration when not zoomed; 0 without a model.
    return m_model->zoomWindow() ? m_model->zoomWindow()->length() : m_model->duration();
}

double SectionPickerDeck::step(const SectionPickerModel& model)
{
    using Preview = SectionSelection::Preview;
    // Streaming takes precedence over a storyboard, and a frame rate is only known from a
    // storyboard; without one it is 0.
    const Preview preview = model.usesStream() ? Preview::stream : model.storyboard() ? Preview::storyboard : Preview::none;
    const double framesPerSecond = model.storyboard() ? model.storyboard()->storyboard().framesPerSecond : 0;
    // std::abs gives the hint a magnitude whatever sign nudgeStep returns.
    return std::abs(SectionSelection::nudgeStep(preview, framesPerSecond, true, false));
}

QWidget* SectionPickerDeck::makeTransport()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);

    m_play = new QToolButton;
    m_play->setAutoRaise(true);
    m_play->setFixedSize(22, 22);
    m_play->setIconSize(QSize(15, 15));
    m_play->setToolTip(QStringLiteral("Play / Pause (Space)"));
    // NoFocus keeps keyboard focus where it was when this button is clicked; the transport's other
    // buttons do the same.
    m_play->setFocusPolicy(Qt::NoFocus);
    connect(m_play, &QToolButton::clicked, this, &SectionPickerDeck::togglePlayback);
    row->addWidget(m_play);

    m_time = PickerText::label(QString(), Size::body, Tone::primary, true);
    // Rich text because refreshTime appends the duration in a coloured span.
    m_time->setTextFormat(Qt::RichText);
    row->addWidget(m_time);
    row->addStretch(1);

    auto* hint = new QWidget;
    hint->setToolTip(QStringLiteral("Arrow keys move through the video. Hold Shift for bigger steps."));
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(5);
    hintRow->addWidget(new KeyCap(KeyNames::cap(Qt::Key_Left)));
    hintRow->addWidget(new KeyCap(KeyNames::cap(Qt::Key_Right)));
    // Both step labels are written by refresh from the current preview kind.
    m_step = PickerText::label(QString(), Size::caption, Tone::secondary);
    m_step->setContentsMargins(0, 0, 4, 0);
    hintRow->addWidget(m_step);
    hintRow->addWidget(new KeyCap(KeyNames::modifier(Qt::ShiftModifier)));
    m_largeStep = PickerText::label(QString(), Size::caption, Tone::secondary);
    hintRow->addWidget(m_largeStep);
    row->addWidget(hint);

    // The menus start empty; refreshMenus clears and refills them on each refresh.
    auto menuButton = [](const QString& title, const QString& help) {
        auto* button = new QToolButton;
        button->setText(title);
        button->setToolTip(help);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        button->setFont(PickerText::font(Size::caption, button->font()));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_chapters = menuButton(QStringLiteral("Chapters"), QStringLiteral("Select a whole chapter"));
    m_moments = menuButton(QStringLiteral("Most Replayed"),
                           QStringLiteral("Jump to the parts viewers went back to most. The same numbers are marked on "
                                          "the graph above the strip."));
    row->addWidget(m_chapters);
    row->addWidget(m_moments);

    m_playSelection = new QToolButton;
    m_playSelection->setText(QStringLiteral("Play Selection"));
    m_playSelection->setIcon(Symbols::icon(QStringLiteral("repeat"), Qt::white, 12));
    m_playSelection->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_playSelection->setFont(PickerText::font(Size::caption, m_playSelection->font()));
    m_playSelection->setFocusPolicy(Qt::NoFocus);
    connect(m_playSelection, &QToolButton::clicked, this, &SectionPickerDeck::playSelection);
    row->addWidget(m_playSelection);
    return box;
}

QWidget* SectionPickerDeck::makeStripBlock()
{
    m_stripBlock = new QWidget;
    auto* column = new QVBoxLayout(m_stripBlock);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(2);

    m_graph = new ReplayGraph;
    // Inset and dot sizes are set here explicitly; the inset is the empty margin left and right of
    // the curve.
    m_graph->setInset(14);
    m_graph->setDot(15);
    // The graph already reports absolute times, unlike the strip's scrub below, which needs the
    // window's start added.
    connect(m_graph, &ReplayGraph::seekRequested, this, [this](double seconds) {
        if (m_model)
            m_model->seek(seconds);
    });
    connect(m_graph, &ReplayGraph::momentSelected, this, [this](const ReplayMoment& moment) {
        if (m_model)
            m_model->select(moment);
    });
    column->addWidget(m_graph);

    m_strip = new RangeTrimView(m_stripIn, m_stripOut);
    m_strip->setStripHeight(50);
    m_strip->setWaveform(std::nullopt);
    // A scrub gives seconds within the window, so the window's start is added back before seeking.
    connect(m_strip, &RangeTrimView::scrubbed, this, [this](double seconds) {
        if (m_model)
            m_model->seek(seconds + windowStart());
    });
    column->addWidget(m_strip);

    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    m_windowStart = PickerText::label(QString(), Size::caption, Tone::secondary, true);
    m_windowEnd = PickerText::label(QString(), Size::caption, Tone::secondary, true);
    m_zoom = new QToolButton;
    m_zoom->setAutoRaise(true);
    m_zoom->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_zoom->setFont(PickerText::font(Size::caption, m_zoom->font()));
    m_zoom->setFocusPolicy(Qt::NoFocus);
    connect(m_zoom, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleZoom();
    });
    labels->addWidget(m_windowStart);
    labels->addStretch(1);
    labels->addWidget(m_zoom);
    labels->addStretch(1);
    labels->addWidget(m_windowEnd);
    column->addLayout(labels);
    return m_stripBlock;
}

QWidget* SectionPickerDeck::makeFields()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);

    m_startField = new TimestampField(m_fieldIn);
    // Start is held between 0 and one second before the end; without a model its maximum is 0.
    m_startField->setMinimum([] { return 0.0; });
    m_startField->setMaximum([this] { return m_model ? m_model->outPoint() - 1 : 0.0; });
    m_startField->setFixedWidth(90);
    // Committing a field also moves the playhead to the typed time.
    connect(m_startField, &TimestampField::committed, this, [this](double seconds) {
        if (m_model)
            m_model->seek(seconds);
    });
    m_endField = new TimestampField(m_fieldOut);
    // End is held at least one second after the start, so the two fields cannot cross.
    m_endField->setMinimum([this] { return m_model ? m_model->inPoint() + 1 : 1.0; });
    m_endField->setMaximum([this] {
        const double duration = m_model ? m_model->duration() : 0;
        // Until a duration is known, the end is capped at 86400 seconds, one day.
        return duration > 0 ? duration : 86400.0;
    });
    m_endField->setFixedWidth(90);
    connect(m_endField, &TimestampField::committed, this, [this](double seconds) {
        if (m_model)
            m_model->seek(seconds);
    });

    auto* setIn = keyedButton(QStringLiteral("Set"), QStringLiteral("I"), 5);
    // Replaces the "Set" accessible name that keyedButton gave, since both buttons read "Set".
    setIn->setAccessibleName(QStringLiteral("Set Start to Playhead"));
    setIn->setToolTip(QStringLiteral("Start the clip where the playhead is (I)"));
    setIn->setFocusPolicy(Qt::NoFocus);
    connect(setIn, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setIn();
    });
    auto* setOut = keyedButton(QStringLiteral("Set"), QStringLiteral("O"), 5);
    setOut->setAccessibleName(QStringLiteral("Set End to Playhead"));
    setOut->setToolTip(QStringLiteral("End the clip where the playhead is (O)"));
    setOut->setFocusPolicy(Qt::NoFocus);
    connect(setOut, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setOut();
    });

    auto* selected = new QVBoxLayout;
    selected->setSpacing(0);
    // Filled by refresh with the selection's length.
    m_length = PickerText::label(QString(), Size::title3, Tone::primary, true);
    m_length->setAlignment(Qt::AlignCenter);
    auto* caption = PickerText::label(QStringLiteral("selected"), Size::caption2, Tone::secondary);
    caption->setAlignment(Qt::AlignCenter);
    selected->addWidget(m_length);
    selected->addWidget(caption);

    row->addWidget(PickerText::label(QStringLiteral("Start"), Size::body, Tone::secondary));
    row->addWidget(m_startField);
    row->addWidget(setIn);
    row->addStretch(1);
    row->addLayout(selected);
    row->addStretch(1);
    row->addWidget(setOut);
    row->addWidget(m_endField);
    row->addWidget(PickerText::label(QStringLiteral("End"), Size::body, Tone::secondary));
    return box;
}

QWidget* SectionPickerDeck::makeFooter()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);

    m_format = new SegmentedControl(QStringLiteral("Download as"),
                                    {QStringLiteral("Video"), QStringLiteral("Audio Only")});
    connect(m_format, &SegmentedControl::chosen, this, [this](int index) {
        if (m_model)
            m_model->setFormat(index == 1 ? OutputFormat::mp3 : OutputFormat::mp4);
    });
    row->addWidget(m_format);
    m_note = PickerText::label(QString(), Size::caption, Tone::secondary);
    // At the window's narrowest the note takes two lines rather than being cut.
    m_note->setWordWrap(true);
    m_note->setMinimumWidth(90);
    row->addWidget(m_note, 1);

    m_more = new QToolButton;
    m_more->setAutoRaise(true);
    m_more->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), Qt::white, 18));
    m_more->setToolTip(QStringLiteral("More options"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    // Hides the drop-down arrow that an instant-popup tool button would otherwise draw.
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* moreMenu = new QMenu(m_more);
    moreMenu->addAction(QStringLiteral("Download Whole Video"), this, [this] {
        if (m_model)
            m_model->enqueue(true, false);
    });
    m_more->setMenu(moreMenu);
    m_more->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_more);

    m_queue = keyedButton(QStringLiteral("Add to Queue"), KeyNames::cap(queueKeys), 6);
    m_queue->setToolTip(
        QStringLiteral("Download this section in the background and keep choosing others from the same video"));
    connect(m_queue, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->enqueue(false, false);
    });
    row->addWidget(m_queue);

    // The title is left empty here; refresh writes it into the button's label once the model's
    // addToSequence is known.
    m_main = keyedButton(QString(), KeyNames::cap(mainKeys), 6);
    m_main->setDefault(true);
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->enqueue(false, true);
    });
    row->addWidget(m_main);
    return box;
}

void SectionPickerDeck::togglePlayback()
{
    if (!m_model)
        return;
    PlayerController* player = m_model->player();
    // Pausing goes to the underlying player while playing goes through the controller.
    if (player->isPlaying())
        player->player()->pause();
    else
        player->play();
}

void SectionPickerDeck::playSelection()
{
    // Does nothing unless the model is ready and previews from a stream.
    if (!m_model || m_model->phase() != SectionPickerModel::Phase::ready || !m_model->usesStream())
        return;
    PlayerController* player = m_model->player();
    // Sets the loop bounds to the selection before seeking to its start and playing.
    player->restartAt = m_model->inPoint();
    player->stopAt = m_model->outPoint();
    player->seek(m_model->inPoint());
    player->play();
}

void SectionPickerDeck::refresh()
{
    if (!m_model)
        return;
    const SectionPickerModel& model = *m_model;
    const bool stream = model.usesStream();
    m_play->setVisible(stream);
    m_playSelection->setVisible(stream);
    const double step = SectionPickerDeck::step(model);
    // Rounded to whole seconds; the large step is the same value times largeStepFactor, rounded
    // separately.
    m_step->setText(QString::number(qRound(step)) + QLatin1Char('s'));
    m_largeStep->setText(QString::number(qRound(step * SectionSelection::largeStepFactor)) + QLatin1Char('s'));

    refreshMenus();
    refreshStrip();

    // Raises m_syncing so the fields' changed handlers do not write these values back.
    m_syncing = true;
    m_fieldIn->set(model.inPoint());
    m_fieldOut->set(model.outPoint());
    m_syncing = false;
    // Clamped so an out point before the in point shows a zero length.
    const double selected = std::max(0.0, model.outPoint() - model.inPoint());
    m_length->setText(TimeFormat::clock(selected, true));

    m_format->setCurrentIndex(model.format() == OutputFormat::mp3 ? 1 : 0);
    // Selections over 600 seconds (ten minutes) get an orange warning instead of the usual note.
    if (selected > 600) {
        m_note->setText(QStringLiteral("Long section: this will take a while"));
        PickerText::tint(m_note, QColor(255, 159, 10));
    } else {
        m_note->setText(QStringLiteral("Only this part is downloaded"));
        PickerText::tint(m_note, PickerText::colour(Tone::secondary));
    }
    const bool canDownload = model.canDownload();
    m_queue->setEnabled(canDownload);
    m_main->setEnabled(canDownload);
    const QString mainTitle = model.addToSequence() ? QStringLiteral("Download & Add") : QStringLiteral("Download & Cut");
    // Relies on the title label being the first QLabel found under the button, the one keyed adds
    // before its key cap.
    if (auto* title = m_main->findChild<QLabel*>())
        title->setText(mainTitle);
    m_main->setAccessibleName(mainTitle);
    // The keyed row is the button's only direct child widget; the minimum size is recomputed
    // because the title's width has just changed.
    m_main->setMinimumSize(m_main->findChild<QWidget*>()->sizeHint() + QSize(0, 8));
    m_main->setToolTip(model.addToSequence()
                           ? KeyNames::help(QStringLiteral("Download this section and add it to the sequence"), mainKeys)
                           : KeyNames::help(QStringLiteral("Download this section and open it in Quick Cut"), mainKeys));
    // Ends with the time label and playhead, which also follow their own signals.
    refreshTime();
}

void SectionPickerDeck::refreshTime()
{
    if (!m_model)
        return;
    const SectionPickerModel& model = *m_model;
    const bool stream = model.usesStream();
    const bool playing = model.player()->isPlaying();
    m_play->setIcon(Symbols::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white, 15));
    m_play->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // Escaped because the label renders rich text; a stream gets the clock in its second form.
    QString time = TimeFormat::clock(model.playhead(), stream).toHtmlEscaped();
    if (model.duration() > 0)
        time += QStringLiteral("<span style=\"color:%1\">&nbsp;&nbsp;/&nbsp;&nbsp;%2</span>")
                    .arg(secondaryHex(), TimeFormat::clock(model.duration()));
    m_time->setText(time);
    const double start = windowStart();
    const double length = windowLength();
    const double playhead = model.playhead();
    // Shown only inside the window and made relative to it: with a window 100…160, a playhead at
    // 130 gives 30 and one at 170 hides the marker.
    m_strip->setPlayhead(playhead >= start && playhead <= start + length ? std::optional<double>(playhead - start)
                                                                         : std::nullopt);
}

void SectionPickerDeck::refreshStrip()
{
    // Dereferences without a check; refresh, its caller, has already returned when there is no
    // model.
    const SectionPickerModel& model = *m_model;
    const bool hasDuration = model.duration() > 0;
    m_stripBlock->setVisible(hasDuration);
    const double start = windowStart();
    const double length = windowLength();
    // The graph shows only when details carry replay heat; while hidden, its old samples are not
    // touched.
    const bool heat = model.details() && !model.details()->replayHeat.isEmpty();
    m_graph->setVisible(heat);
    if (heat) {
        // 240 samples are asked of the model and spread across the window by the graph.
        m_graph->setSamples(model.replaySamples(240));
        m_graph->setMoments(model.replayMoments());
        m_graph->setWindow(start, length);
    }
    m_strip->setDuration(length);
    m_strip->setFilmstrip(model.filmstrip());
    m_syncing = true;
    // Handles are clamped into the window: with a window 100…160, an in point of 90 sits at 0;
    // max(0, length) keeps the upper bound from falling below the lower one.
    m_stripIn->set(std::clamp(model.inPoint() - start, 0.0, std::max(0.0, length)));
    m_stripOut->set(std::clamp(model.outPoint() - start, 0.0, std::max(0.0, length)));
    m_syncing = false;
    m_windowStart->setText(TimeFormat::clock(start));
    m_windowEnd->setText(TimeFormat::clock(start + length));
    const bool zoomed = model.zoomWindow().has_value();
    m_zoom->setText(zoomed ? QStringLiteral("Show Whole Video") : QStringLiteral("Zoom to Selection"));
    m_zoom->setIcon(Symbols::icon(zoomed ? QStringLiteral("minus.magnifyingglass") : QStringLiteral("plus.magnifyingglass"),
                                  PickerText::colour(Tone::secondary), 12));
    m_zoom->setToolTip(zoomed ? QStringLiteral("Show the whole video in the strip again")
                              : QStringLiteral("Stretch the strip around the selection so the handles are easier to adjust"));
}

void SectionPickerDeck::refreshMenus()
{
    const SectionPickerModel& model = *m_model;
    QMenu* chapters = m_chapters->menu();
    chapters->clear();
    // A copy, or an empty list when there are no details, so the loop needs no null check.
    const QList<VideoDetails::Chapter> chapterList = model.details() ? model.details()->chapters : QList<VideoDetails::Chapter>();
    for (const VideoDetails::Chapter& chapter : chapterList) {
        // Each entry reads "title  (start – end)", the title passed through MenuText::fromTitle
        // with the menu's font.
        const QString text = MenuText::fromTitle(chapter.title, chapters->font()) + QStringLiteral("  (") +
                             TimeFormat::clock(chapter.start) + QStringLiteral(" \u2013 ") +
                             TimeFormat::clock(chapter.end) + QLatin1Char(')');
        // The chapter is captured by value, so the action keeps it after the list it came from is
        // gone.
        chapters->addAction(text, this, [this, chapter] {
            if (m_model)
                m_model->select(chapter);
        });
    }
    m_chapters->setVisible(!chapterList.isEmpty());

    QMenu* moments = m_moments->menu();
    moments->clear();
    const QList<ReplayMoment> momentList = model.replayMoments();
    // Numbered from 1 in the model's order, the same order the graph uses for its markers.
    for (int i = 0; i < momentList.size(); ++i) {
        const ReplayMoment moment = momentList[i];
        const QString text = QString::number(i + 1) + QStringLiteral(".  ") + TimeFormat::clock(moment.start) +
                             QStringLiteral(" \u2013 ") + TimeFormat::clock(moment.end);
        moments->addAction(text, this, [this, moment] {
            if (m_model)
                m_model->select(moment);
        });
    }
    // The button hides when there are no moments, as the chapters button does.
    m_moments->setVisible(!momentList.isEmpty());
}

QList<SectionJobRow*> SectionPickerDeck::jobRows() const
{
    QList<SectionJobRow*> rows;
    for (int i = 0; i < m_jobList->count(); ++i)
        if (auto* row = qobject_cast<SectionJobRow*>(m_jobList->itemAt(i)->widget()))
            rows.append(row);
    return rows;
}

void SectionPickerDeck::refreshJobs()
{
    if (!m_model)
        return;
    // Rows are kept per job and updated in place, so a row whose button is
    // being clicked is never destroyed under the click.
    QHash<QUuid, SectionJobRow*> kept;
    for (const SectionJob& job : m_model->jobs()) {
        // take() removes each found row from m_rows, so what is left there after the loop belongs
        // to jobs that are gone.
        SectionJobRow* row = m_rows.take(job.id);
        if (row) {
            row->setJob(job);
        } else {
            row = new SectionJobRow(job);
            connect(row, &SectionJobRow::removeClicked, this, [this](const SectionJob& chosen) {
                if (m_model)
                    m_model->cancel(chosen);
            });
            connect(row, &SectionJobRow::addToEditorClicked, this, [this](const SectionJob& chosen) {
                if (m_model)
                    m_model->addToEditor(chosen);
            });
            connect(row, &SectionJobRow::quickCutClicked, this, [this](const SectionJob& chosen) {
                if (!m_model || !m_model->library())
                    return;
                // The clip may have been removed from the library since.
                if (const std::optional<MediaClip> clip = m_model->library()->clip(chosen.state.clipID))
                    emit m_model->quickCutRequested(*clip, chosen.state.inPoint, chosen.state.outPoint);
            });
        }
        // Removing and re-adding moves the row to the end, so the layout's order follows the
        // model's job order.
        m_jobList->removeWidget(row);
        m_jobList->addWidget(row);
        kept.insert(job.id, row);
    }
    // Rows of vanished jobs are hidden at once but deleted later, after the current event has
    // finished.
    for (SectionJobRow* gone : std::as_const(m_rows)) {
        m_jobList->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // From here on, only rows of current jobs are tracked.
    m_rows = kept;
    m_jobBox->setVisible(!m_rows.isEmpty());
}
