/*
 * Builds the inspector column once in the constructor and wires every control to EditorModel. From
 * then on refresh() reads the selected clip and its source from the model and pushes them into the
 * labels, trim strip and section visibility; it runs on timeline, project, library, mode and
 * caption changes. Edits take the other path: the two SecondsBinding objects are shared by the
 * trim strip and the timestamp fields, and their changed signal reaches writePoint, which writes
 * the point into the timeline's copy of the clip. m_refreshing keeps refresh's own writes into the
 * bindings from echoing back as edits.
 */
#include "editor/ClipInspector.h"

#include "captions/SequenceCaptions.h"
#include "editor/EditorModel.h"
#include "editor/InspectorParts.h"
#include "library/ClipLibrary.h"
#include "library/ClipThumbnail.h"
#include "library/PlayerController.h"
#include "core/library/TimeFormat.h"
#include "quickcut/KeyButton.h"
#include "quickcut/RangeTrimView.h"
#include "quickcut/SecondsBinding.h"
#include "quickcut/TimestampField.h"
#include "reframe/FramingControls.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using InspectorParts::footer;
using InspectorParts::sectionHeader;

namespace {

// Puts two widgets side by side, vertically centred, with a trailing stretch so they keep their
// natural width at the left of a form row.
QWidget* pair(QWidget* first, QWidget* second, int spacing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(first, 0, Qt::AlignVCenter);
    layout->addWidget(second, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

QPushButton* symbolButton(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The icon takes the parent's button text colour at the time of the call, which is why
    // m_remove rebuilds its icon after changing its own palette.
    button->setIcon(Symbols::icon(symbol, parent->palette().color(QPalette::ButtonText)));
    return button;
}

} // namespace

ClipInspector::ClipInspector(EditorModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_inPoint(new SecondsBinding(0, this)), m_outPoint(new SecondsBinding(0, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    // Clip
    column->addWidget(sectionHeader(QStringLiteral("Clip"), this));
    // Starts with an empty MediaClip; refresh() hands it the selected source.
    m_thumbnail = new ClipThumbnail(MediaClip(), QSize(56, 36), this);
    m_thumbnail->setFixedSize(56, 36);
    auto* names = new QWidget(this);
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(2);
    m_title = new QLabel(names);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    // At most two lines of the title.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2);
    m_sourceLength = new QLabel(names);
    QFont caption = m_sourceLength->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_sourceLength->setFont(caption);
    m_sourceLength->setForegroundRole(QPalette::PlaceholderText);
    nameColumn->addWidget(m_title);
    nameColumn->addWidget(m_sourceLength);
    auto* clipRow = new QHBoxLayout;
    clipRow->setSpacing(10);
    clipRow->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    clipRow->addWidget(names, 1, Qt::AlignVCenter);
    column->addLayout(clipRow);

    // Trim
    column->addWidget(sectionHeader(QStringLiteral("Trim"), this));
    // The strip and the timestamp fields share the same bindings, so dragging the strip moves the
    // fields and both edits reach writePoint.
    m_trim = new RangeTrimView(m_inPoint, m_outPoint, this);
    m_trim->setStripHeight(44);
    m_trim->setContentsMargins(0, 2, 0, 2);
    connect(m_trim, &RangeTrimView::scrubbed, this, &ClipInspector::seek);
    column->addWidget(m_trim);
    // These also fire when refresh() sets the bindings; writePoint drops those calls while
    // m_refreshing is set.
    connect(m_inPoint, &SecondsBinding::changed, this, [this](double seconds) { writePoint(true, seconds); });
    connect(m_outPoint, &SecondsBinding::changed, this, [this](double seconds) { writePoint(false, seconds); });

    auto* times = new QFormLayout;
    m_start = new TimestampField(m_inPoint, this);
    m_start->setMinimum([] { return 0.0; });
    // The start may come no closer than 0.1 s to the clip's current end: with an out point of 12.0
    // the largest start is 11.9. With no selection the bound is 0.
    m_start->setMaximum([this] {
        const std::optional<TimelineClip> clip = m_model ? m_model->selectedClip() : std::nullopt;
        return clip ? clip->outPoint - 0.1 : 0.0;
    });
    connect(m_start, &TimestampField::committed, this, &ClipInspector::seek);
    m_setStart = new KeyButton(QStringLiteral("Set"), QStringLiteral("I"), QString(), 4, this);
    m_setStart->setAccessibleName(QStringLiteral("Set Start to Playhead"));
    m_setStart->setToolTip(QStringLiteral("Start the clip at the playhead (I)"));
    connect(m_setStart, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setIn();
    });
    times->addRow(QStringLiteral("Start"), pair(m_start, m_setStart, 6, this));

    m_end = new TimestampField(m_outPoint, this);
    // The end stays at least 0.1 s after the start and at most the source's length: with start 3.0
    // and a 60 s source it ranges from 3.1 to 60.
    m_end->setMinimum([this] {
        const std::optional<TimelineClip> clip = m_model ? m_model->selectedClip() : std::nullopt;
        return clip ? clip->inPoint + 0.1 : 0.0;
    });
    m_end->setMaximum([this] {
        const std::optional<MediaClip> source = m_model ? m_model->selectedSource() : std::nullopt;
        return source ? source->duration : 0.0;
    });
    connect(m_end, &TimestampField::committed, this, &ClipInspector::seek);
    m_setEnd = new KeyButton(QStringLiteral("Set"), QStringLiteral("O"), QString(), 4, this);
    m_setEnd->setAccessibleName(QStringLiteral("Set End to Playhead"));
    m_setEnd->setToolTip(QStringLiteral("End the clip at the playhead (O)"));
    connect(m_setEnd, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setOut();
    });
    times->addRow(QStringLiteral("End"), pair(m_end, m_setEnd, 6, this));
    m_length = new QLabel(this);
    times->addRow(QStringLiteral("Length"), m_length);
    column->addLayout(times);
    auto* play = symbolButton(QStringLiteral("Play Trimmed Range"), QStringLiteral("play.fill"), this);
    connect(play, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->playSelection();
    });
    column->addWidget(play, 0, Qt::AlignLeft);

    // Framing: the controls on a reframed canvas, else the one-click layouts.
    m_framingSection = new QWidget(this);
    auto* framing = new QVBoxLayout(m_framingSection);
    framing->setContentsMargins(0, 0, 0, 0);
    framing->setSpacing(8);
    framing->addWidget(sectionHeader(QStringLiteral("Framing"), m_framingSection));
    m_framingControls = new QWidget(m_framingSection);
    auto* controls = new QVBoxLayout(m_framingControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    // With no model the framing controls get a null binding.
    m_framing = new FramingControls(model ? model->framingBinding() : nullptr, false, m_framingControls);
    connect(m_framing, &FramingControls::findFace, this, [this] {
        if (m_model)
            m_model->findFace();
    });
    controls->addWidget(m_framing);
    m_reset = symbolButton(QStringLiteral("Reset Framing"), QStringLiteral("arrow.counterclockwise"), m_framingControls);
    m_reset->setToolTip(QStringLiteral("Go back to a centred crop"));
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (!m_model)
            return;
        ProjectController* projects = m_model->services().projects;
        // The framing a piece without its own gets, on the sequence's canvas.
        Reframe centred;
        centred.canvas = projects ? projects->current().canvas : CanvasShape::original;
        m_model->setFraming(centred);
    });
    controls->addWidget(m_reset, 0, Qt::AlignLeft);
    controls->addWidget(footer(QStringLiteral("Drag the boxes on the picture to choose what stays in frame."),
                               m_framingControls));
    framing->addWidget(m_framingControls);
    // The layout shortcuts take the place of the framing controls when the selected piece has no
    // reframe plan; refresh() switches between them.
    m_shortcuts = InspectorParts::layoutShortcuts(model, m_framingSection);
    framing->addWidget(m_shortcuts);
    column->addWidget(m_framingSection);

    // Captions
    m_captionsSection = new QWidget(this);
    auto* captions = new QVBoxLayout(m_captionsSection);
    captions->setContentsMargins(0, 0, 0, 0);
    captions->setSpacing(8);
    captions->addWidget(sectionHeader(QStringLiteral("Captions"), m_captionsSection));
    m_fixWords = symbolButton(QStringLiteral("Fix Words…"), QStringLiteral("pencil"), m_captionsSection);
    m_fixWords->setToolTip(QStringLiteral("Correct anything that was misheard in this clip, such as names"));
    connect(m_fixWords, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->fixWords();
    });
    captions->addWidget(m_fixWords, 0, Qt::AlignLeft);
    m_notHeard = footer(QStringLiteral("This clip has not been listened to yet."), m_captionsSection);
    // The note takes this inspector's font in place of whatever footer() gave it.
    m_notHeard->setFont(font());
    captions->addWidget(m_notHeard);
    column->addWidget(m_captionsSection);

    // Arrange
    column->addWidget(sectionHeader(QStringLiteral("Arrange"), this));
    m_earlier = symbolButton(QStringLiteral("Earlier"), QStringLiteral("arrow.left"), this);
    m_earlier->setToolTip(KeyNames::help(QStringLiteral("Move earlier in the sequence"), Qt::CTRL | Qt::Key_BracketLeft));
    m_later = symbolButton(QStringLiteral("Later"), QStringLiteral("arrow.right"), this);
    m_later->setToolTip(KeyNames::help(QStringLiteral("Move later in the sequence"), Qt::CTRL | Qt::Key_BracketRight));
    connect(m_earlier, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->moveSelected(-1);
    });
    connect(m_later, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->moveSelected(1);
    });
    auto* arrange = new QFormLayout;
    arrange->addRow(QStringLiteral("Position"), pair(m_earlier, m_later, 0, this));
    column->addLayout(arrange);
    m_remove = symbolButton(QStringLiteral("Remove from Sequence"), QStringLiteral("trash"), this);
    QPalette destructive = m_remove->palette();
    // The red goes into both the text colour and a rebuilt icon, since symbolButton coloured the
    // icon from the old palette.
    destructive.setColor(QPalette::ButtonText, QColor(215, 0, 21));
    m_remove->setPalette(destructive);
    m_remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(215, 0, 21)));
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->removeSelected();
    });
    column->addWidget(m_remove, 0, Qt::AlignLeft);
    column->addStretch(1);

    // Without a model nothing is connected, and refresh() returns at once, leaving the empty
    // widgets.
    if (model) {
        const EditorServices& services = model->services();
        if (services.timeline) {
            connect(services.timeline, &TimelineModel::clipsChanged, this, &ClipInspector::refresh);
            connect(services.timeline, &TimelineModel::selectedIDChanged, this, &ClipInspector::refresh);
        }
        if (services.projects)
            connect(services.projects, &ProjectController::currentChanged, this, &ClipInspector::refresh);
        if (services.library)
            connect(services.library, &ClipLibrary::clipsChanged, this, &ClipInspector::refresh);
        connect(model, &EditorModel::modeChanged, this, &ClipInspector::refresh);
        connect(model, &EditorModel::isFindingFaceChanged, m_framing, &FramingControls::setFindingFace);
        connect(model->captions(), &SequenceCaptions::revisionChanged, this, &ClipInspector::refresh);
        if (PlayerController* player = model->player())
            connect(player, &PlayerController::currentTimeChanged, this, [this](double seconds) {
                // The strip shows the playhead only in clip mode; refresh() clears it in other
                // modes.
                if (m_model && m_model->mode() == EditorModel::ViewMode::clip)
                    m_trim->setPlayhead(seconds);
            });
    }
    // First fill, so the widgets reflect the selection that exists when the inspector is built.
    refresh();
}

void ClipInspector::refresh()
{
    if (!m_model)
        return;
    const std::optional<TimelineClip> clip = m_model->selectedClip();
    const std::optional<MediaClip> source = m_model->selectedSource();
    // With no selection or no source the rows keep whatever they showed last.
    if (!clip || !source)
        return;

    m_thumbnail->setClip(*source);
    m_title->setText(source->title);
    m_sourceLength->setText(QStringLiteral("Source length ") + TimeFormat::clock(source->duration, false));

    m_trim->setFilmstrip(source->filmstrip);
    m_trim->setWaveform(source->waveform);
    m_trim->setDuration(source->duration);
    const bool clipMode = m_model->mode() == EditorModel::ViewMode::clip;
    PlayerController* player = m_model->player();
    // No player or a mode other than clip passes nullopt, which takes the playhead off the strip.
    m_trim->setPlayhead(clipMode && player ? std::optional(player->currentTime()) : std::nullopt);
    // Raised only while the bindings are set, so the changed signals this may cause are not
    // written back to the timeline.
    m_refreshing = true;
    m_inPoint->set(clip->inPoint);
    m_outPoint->set(clip->outPoint);
    m_refreshing = false;
    m_length->setText(TimeFormat::clock(clip->trimmedDuration(), true));

    const bool video = source->kind == MediaKind::video;
    // An audio source hides the whole framing section; for video, a reframe plan shows the
    // controls, else the shortcuts.
    const bool reframed = m_model->selectedPlan().has_value();
    m_framingSection->setVisible(video);
    m_framingControls->setVisible(video && reframed);
    m_shortcuts->setVisible(video && !reframed);
    m_framing->setFindingFace(m_model->isFindingFace());

    ProjectController* projects = m_model->services().projects;
    const bool captionsOn = projects && projects->current().captionsOn;
    m_captionsSection->setVisible(captionsOn && source->hasAudio);
    // The section shows only when the project has captions on and the source has audio; its inner
    // rows are set only then, since they are hidden otherwise.
    if (captionsOn && source->hasAudio) {
        // A stored transcript for the source shows Fix Words; without one the not-heard note shows
        // instead.
        const bool heard = m_model->captions()->transcript(source->id).has_value();
        m_fixWords->setVisible(heard);
        m_notHeard->setVisible(!heard);
    }
}

void ClipInspector::writePoint(bool inPoint, double seconds)
{
    // Drops writes made during refresh() and writes with no model or timeline.
    if (m_refreshing || !m_model || !m_model->services().timeline)
        return;
    TimelineModel* timeline = m_model->services().timeline;
    const std::optional<QUuid> selected = timeline->selectedID();
    if (!selected)
        return;
    // Each clip is a copy from clips(); the matching one is changed and handed to update(), and
    // the loop ends at the first matching id.
    for (TimelineClip clip : timeline->clips()) {
        if (clip.id != *selected)
            continue;
        double& point = inPoint ? clip.inPoint : clip.outPoint;
        // A point equal to its current value (exact comparison) returns before update(), so no
        // timeline change is made for it.
        if (point == seconds)
            return;
        point = seconds;
        timeline->update(clip);
        return;
    }
}

void ClipInspector::seek(double seconds)
{
    // With no player the seek is ignored.
    if (m_model && m_model->player())
        m_model->player()->seek(seconds);
}

QString ClipInspector::titleText() const { return m_title->text(); }
QString ClipInspector::sourceLengthText() const { return m_sourceLength->text(); }
QString ClipInspector::lengthText() const { return m_length->text(); }
// isHidden reads each widget's own hidden flag, so these answer before the window is shown; the
// nested checks add the section's flag because a child's flag ignores a hidden parent.
bool ClipInspector::framingShown() const { return !m_framingSection->isHidden(); }
bool ClipInspector::framingControlsShown() const { return framingShown() && !m_framingControls->isHidden(); }
bool ClipInspector::layoutShortcutsShown() const { return framingShown() && !m_shortcuts->isHidden(); }
bool ClipInspector::captionsShown() const { return !m_captionsSection->isHidden(); }
bool ClipInspector::fixWordsShown() const { return captionsShown() && !m_fixWords->isHidden(); }
