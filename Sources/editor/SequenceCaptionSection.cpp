/*
 * Builds the inspector's captions section: a checkbox that switches captions on for the sequence,
 * and under it a details block with the status areas, the look and censor rows and a footer. User
 * actions go straight to the editor model, its captions object or the project controller. Each
 * relevant change (timeline clips, current project, library, preferences, caption activity and
 * revision) calls refresh, which rereads the current project and caption state and decides which
 * of the working, failed or not-heard areas shows. statusText and detailsShown report that
 * outcome.
 */
#include "editor/SequenceCaptionSection.h"

#include "captions/CaptionCensorRows.h"
#include "captions/CaptionLookRows.h"
#include "captions/CaptionStyleBinding.h"
#include "captions/NoteLabel.h"
#include "captions/SequenceCaptions.h"
#include "editor/EditorModel.h"
#include "editor/InspectorParts.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "kit/Preferences.h"
#include "kit/Symbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString warning = QStringLiteral("exclamationmark.triangle.fill");

QPushButton* listenButton(const QString& text, QWidget* parent)
{
    return new QPushButton(
        Symbols::icon(QStringLiteral("captions.bubble"), parent->palette().color(QPalette::ButtonText)), text, parent);
}

// A zero-margin widget with a vertical layout; callers cast layout() back to QVBoxLayout to add
// nested layouts.
QWidget* block(QWidget* parent, int spacing)
{
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return widget;
}

} // namespace

SequenceCaptionSection::SequenceCaptionSection(EditorModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_style(new CaptionStyleBinding(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(InspectorParts::sectionHeader(QStringLiteral("Captions"), this));
    m_toggle = new QCheckBox(QStringLiteral("Add captions"), this);
    m_toggle->setToolTip(QStringLiteral("Writes captions from what is said in each clip and draws them on the export"));
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setCaptionsOn(on);
    });
    column->addWidget(m_toggle);

    m_details = block(this, 8);
    // The cast holds because block always installs a QVBoxLayout.
    auto* details = static_cast<QVBoxLayout*>(m_details->layout());

    m_working = block(m_details, 6);
    m_progress = new QProgressBar(m_working);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    m_working->layout()->addWidget(m_progress);
    auto* workingRow = new QHBoxLayout;
    m_workingText = new QLabel(m_working);
    m_workingText->setForegroundRole(QPalette::PlaceholderText);
    m_workingText->setWordWrap(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_working);
    QFont small = m_cancel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_cancel->setFont(small);
    // Cancellation goes to the captions object; the section shows whatever activity that object
    // reports at the next refresh.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->captions()->cancel();
    });
    workingRow->addWidget(m_workingText, 1);
    workingRow->addWidget(m_cancel, 0, Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(m_working->layout())->addLayout(workingRow);
    details->addWidget(m_working);

    m_failed = block(m_details, 6);
    m_failure = new NoteLabel(warning, QString(), NoteLabel::orange(), m_failed);
    m_tryAgain = listenButton(QStringLiteral("Try Again"), m_failed);
    connect(m_tryAgain, &QPushButton::clicked, this, &SequenceCaptionSection::listen);
    m_failed->layout()->addWidget(m_failure);
    m_failed->layout()->addWidget(m_tryAgain);
    m_failed->layout()->setAlignment(m_tryAgain, Qt::AlignLeft);
    details->addWidget(m_failed);

    m_notHeard = block(m_details, 6);
    m_needs = new NoteLabel(warning, QString(), NoteLabel::orange(), m_notHeard);
    m_needs->setSizeDelta(-0.5);
    m_listenNow = listenButton(QStringLiteral("Listen Now"), m_notHeard);
    // The machine, not a Mac, does the listening here.
    m_listenNow->setToolTip(QStringLiteral("Listens to the clips on this computer and times every word"));
    connect(m_listenNow, &QPushButton::clicked, this, &SequenceCaptionSection::listen);
    m_notHeard->layout()->addWidget(m_needs);
    m_notHeard->layout()->addWidget(m_listenNow);
    m_notHeard->layout()->setAlignment(m_listenNow, Qt::AlignLeft);
    details->addWidget(m_notHeard);

    m_look = new CaptionLookRows(m_style, m_details);
    details->addWidget(m_look);
    m_censor = new CaptionCensorRows(m_style, 0, m_details);
    details->addWidget(m_censor);
    details->addWidget(InspectorParts::footer(
        QStringLiteral("Drag the captions on the picture to move them. To correct a misheard word, select the clip "
                       "and choose Fix Words."),
        m_details));
    column->addWidget(m_details);

    // A look changed here is written only when it differs from the project's.
    connect(m_style, &CaptionStyleBinding::changed, this, [this](const CaptionStyle& style) {
        // Without a model or a project controller there is nowhere to write the style, so changes
        // are dropped.
        if (!m_model || !m_model->services().projects)
            return;
        ProjectController* projects = m_model->services().projects;
        if (projects->current().captionStyle != style)
            projects->setCaptionStyle(style);
    });

    // Each service is optional, and a missing one simply never triggers refresh; the captions
    // object is connected whenever a model exists.
    if (model) {
        const EditorServices& services = model->services();
        if (services.timeline)
            connect(services.timeline, &TimelineModel::clipsChanged, this, &SequenceCaptionSection::refresh);
        if (services.projects)
            connect(services.projects, &ProjectController::currentChanged, this, &SequenceCaptionSection::refresh);
        if (services.library)
            connect(services.library, &ClipLibrary::clipsChanged, this, &SequenceCaptionSection::refresh);
        if (services.preferences)
            connect(services.preferences, &Preferences::changed, this, &SequenceCaptionSection::refresh);
        connect(model->captions(), &SequenceCaptions::activityChanged, this, &SequenceCaptionSection::refresh);
        connect(model->captions(), &SequenceCaptions::revisionChanged, this, &SequenceCaptionSection::refresh);
    }
    // Fills the section once at construction, before any signal arrives.
    refresh();
}

QString SequenceCaptionSection::notHeardText(int sources)
{
    // 3 gives "3 clips have not been listened to yet."; 1 takes the singular form.
    return QString::number(sources) + (sources == 1 ? QStringLiteral(" clip has") : QStringLiteral(" clips have")) +
           QStringLiteral(" not been listened to yet.");
}

void SequenceCaptionSection::refresh()
{
    if (!m_model || !m_model->services().projects)
        return;
    const EditorServices& services = m_model->services();
    const ProjectDocument& project = services.projects->current();
    {
        // The blocker keeps toggled from firing, so loading the project's value does not call
        // setCaptionsOn.
        const QSignalBlocker quiet(m_toggle);
        m_toggle->setChecked(project.captionsOn);
    }
    m_details->setVisible(project.captionsOn);
    // Reset first, so a section whose captions are off reports no status text.
    m_status = Status::none;
    if (!project.captionsOn)
        return;

    // The style rows are loaded from the project only while captions are on; the changed handler
    // compares against the project, so a matching style is not written again.
    m_style->set(project.captionStyle);
    SequenceCaptions* captions = m_model->captions();
    const QList<TimelineClip> clips = services.timeline ? services.timeline->clips() : QList<TimelineClip>();
    const SequenceCaptions::Activity& activity = captions->activity();
    // Working takes precedence over failed, and both over the not-heard check, so at most one
    // status area is shown.
    if (activity.isWorking()) {
        m_status = Status::working;
        m_workingText->setText(activity.text);
        // A fraction fills the bar; without one it shows activity only.
        if (activity.fraction) {
            m_progress->setRange(0, 1000);
            // A fraction of 0.42 sets 420 of 1000; values outside 0 to 1 are clamped first.
            m_progress->setValue(int(std::clamp(*activity.fraction, 0.0, 1.0) * 1000));
        } else {
            // A range of 0 to 0 makes the bar show an indeterminate busy state.
            m_progress->setRange(0, 0);
        }
    } else if (activity.isFailed()) {
        m_status = Status::failed;
        m_failure->set(warning, activity.text, NoteLabel::orange());
    } else {
        // A source cut into several pieces counts once.
        QSet<QUuid> sources;
        // Only the distinct sourceIDs among the needs for the current clips are counted; no needs
        // leaves the status at none.
        for (const SequenceCaptions::Need& need : captions->needs(clips))
            sources.insert(need.sourceID);
        if (!sources.isEmpty()) {
            m_status = Status::notHeard;
            m_needs->set(warning, notHeardText(int(sources.size())), NoteLabel::orange());
        }
    }
    // Each area shows only for its own status, so none hides all three.
    m_working->setVisible(m_status == Status::working);
    m_failed->setVisible(m_status == Status::failed);
    m_notHeard->setVisible(m_status == Status::notHeard);
    // The censor rows get the found words on each refresh with captions on, whatever the status.
    m_censor->setFound(captions->swearWords(clips));
}

void SequenceCaptionSection::listen()
{
    // Listens to the clips now on the timeline; without a model or a timeline the button does
    // nothing.
    if (m_model && m_model->services().timeline)
        m_model->captions()->listen(m_model->services().timeline->clips());
}

QString SequenceCaptionSection::statusText() const
{
    // Returns the text of whichever status area refresh chose.
    switch (m_status) {
    case Status::none: return QString();
    case Status::working: return m_workingText->text();
    case Status::failed: return m_failure->text();
    case Status::notHeard: return m_needs->text();
    }
    return QString();
}

bool SequenceCaptionSection::detailsShown() const
{
    // isHidden reflects only the block's own flag, so this answers correctly even while the
    // section itself is not on screen.
    return !m_details->isHidden();
}
