/*
 * Builds the inspector column for the whole sequence and keeps it in step with the timeline, the
 * project controller and the clip library. The constructor lays the sections out top to bottom,
 * sends shape picks and headline edits to the project controller, and hooks each present service's
 * change signal to refresh. refresh reads clip count, duration, canvas shape, output size,
 * platform fit and headline back from the services and decides which optional rows show. The text
 * and visibility accessors report only what refresh last put on screen. Every path checks the
 * model and each service for null before using it.
 */
#include "editor/SequenceInspector.h"

#include "editor/EditorModel.h"
#include "editor/GrowingTextField.h"
#include "editor/InspectorParts.h"
#include "editor/SequenceCaptionSection.h"
#include "export/BrandingForm.h"
#include "export/BrandingStore.h"
#include "library/ClipLibrary.h"
#include "core/library/TimeFormat.h"
#include "core/reframe/CanvasShape.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "kit/KeyCap.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using InspectorParts::footer;
using InspectorParts::keyCaps;
using InspectorParts::sectionHeader;

// The list order is the picker's item order; each item carries its shape as an int, which refresh
// finds with findData and the activated handler casts back to CanvasShape.
const QList<std::pair<QString, CanvasShape>> shapes = {
    {QStringLiteral("Original"), CanvasShape::original},
    {QStringLiteral("Vertical 9:16"), CanvasShape::portrait},
    {QStringLiteral("Portrait 4:5"), CanvasShape::portrait45},
    {QStringLiteral("Square 1:1"), CanvasShape::square},
};

} // namespace

SequenceInspector::SequenceInspector(EditorModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_clips(new QLabel(this)), m_duration(new QLabel(this)),
      m_shape(new QComboBox(this)), m_frameSizeRow(new QWidget(this)), m_frameSize(new QLabel(m_frameSizeRow)),
      m_fitRow(new QWidget(this)), m_fitIcon(new QLabel(m_fitRow)), m_fit(new QLabel(m_fitRow)), m_shapeFooter(nullptr), m_headline(new GrowingTextField(3, this))
{
    // One vertical column: summary, shape, headline, captions, branding and shortcuts, then a
    // stretch that keeps them packed at the top.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    column->addWidget(sectionHeader(QStringLiteral("Sequence"), this));
    auto* summary = new QFormLayout;
    summary->addRow(QStringLiteral("Clips"), m_clips);
    summary->addRow(QStringLiteral("Duration"), m_duration);
    column->addLayout(summary);

    column->addWidget(sectionHeader(QStringLiteral("Shape"), this));
    auto* shapeRows = new QFormLayout;
    // The shape is stored as an int so the QVariant round trip through itemData and toInt gives
    // back the same enum value.
    for (const auto& [text, canvas] : shapes)
        m_shape->addItem(text, static_cast<int>(canvas));
    m_shape->setToolTip(QStringLiteral("The shape of the exported video. Vertical suits Shorts, Reels and TikTok."));
    shapeRows->addRow(QStringLiteral("Shape"), m_shape);
    auto* frameRow = new QHBoxLayout(m_frameSizeRow);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->addWidget(new QLabel(QStringLiteral("Frame Size"), m_frameSizeRow));
    frameRow->addStretch(1);
    frameRow->addWidget(m_frameSize);
    column->addLayout(shapeRows);
    column->addWidget(m_frameSizeRow);
    auto* fitRow = new QHBoxLayout(m_fitRow);
    fitRow->setContentsMargins(0, 0, 0, 0);
    fitRow->setSpacing(6);
    fitRow->addWidget(m_fitIcon, 0, Qt::AlignTop);
    m_fit->setWordWrap(true);
    fitRow->addWidget(m_fit, 1);
    column->addWidget(m_fitRow);
    // Added here but shown only when refresh finds the original shape and a timeline that holds
    // video.
    m_layoutShortcuts = InspectorParts::layoutShortcuts(m_model, this);
    column->addWidget(m_layoutShortcuts);
    m_shapeFooter = footer(QStringLiteral("Select a clip in the timeline to choose what stays in frame."), this);
    column->addWidget(m_shapeFooter);
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh selecting the
    // project's shape never writes it back to the project.
    connect(m_shape, &QComboBox::activated, this, [this](int index) {
        if (m_model && m_model->services().projects)
            m_model->services().projects->setCanvas(static_cast<CanvasShape>(m_shape->itemData(index).toInt()));
    });

    column->addWidget(sectionHeader(QStringLiteral("Headline"), this));
    m_headline->setPlaceholderText(QStringLiteral("Shown over the whole video"));
    m_headline->setAccessibleName(QStringLiteral("Headline"));
    column->addWidget(m_headline);
    column->addWidget(footer(
        QStringLiteral("A line of text that stays on screen, like a title. Drag it on the picture to move it."), this));
    // Every keystroke writes the whole headline; refresh's text comparison and signal blocker keep
    // that write from bouncing back into the field.
    connect(m_headline, &QTextEdit::textChanged, this, &SequenceInspector::headlineEdited);

    m_captions = new SequenceCaptionSection(m_model, this);
    column->addWidget(m_captions);

    column->addWidget(sectionHeader(QStringLiteral("Branding"), this));
    // With no model the form gets a null store.
    column->addWidget(new BrandingForm(m_model ? m_model->services().branding.data() : nullptr, this));
    column->addWidget(footer(QStringLiteral("Your channel name and logo, burned into the end of every export."), this));

    column->addWidget(sectionHeader(QStringLiteral("Shortcuts"), this));
    auto* keys = new QFormLayout;
    const QList<std::pair<QString, QStringList>> table = {
        {QStringLiteral("Play or pause"), {QStringLiteral("Space")}},
        {QStringLiteral("Move playhead"), {KeyNames::cap(Qt::Key_Left), KeyNames::cap(Qt::Key_Right)}},
        {QStringLiteral("Set start / end"), {QStringLiteral("I"), QStringLiteral("O")}},
        {QStringLiteral("Split at playhead"), {KeyNames::cap(Qt::CTRL | Qt::Key_B)}},
        {QStringLiteral("Reorder clip"), {KeyNames::cap(Qt::CTRL | Qt::Key_BracketLeft), KeyNames::cap(Qt::CTRL | Qt::Key_BracketRight)}},
        {QStringLiteral("Remove clip"), {QStringLiteral("Delete")}},
        {QStringLiteral("Undo"), {KeyNames::cap(QKeySequence::Undo)}},
        {QStringLiteral("Export"), {KeyNames::cap(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}},
    };
    // Each row pairs a label with the caps for its keys, built from the table above.
    for (const auto& [label, caps] : table)
        keys->addRow(label, keyCaps(caps, this));
    column->addLayout(keys);
    column->addWidget(footer(QStringLiteral("Select a clip in the timeline to trim it."), this));
    column->addStretch(1);

    // Signals are hooked only for the services present when the inspector is built.
    if (m_model) {
        const EditorServices& services = m_model->services();
        if (services.timeline)
            connect(services.timeline, &TimelineModel::clipsChanged, this, &SequenceInspector::refresh);
        if (services.projects)
            connect(services.projects, &ProjectController::currentChanged, this, &SequenceInspector::refresh);
        if (services.library)
            connect(services.library, &ClipLibrary::clipsChanged, this, &SequenceInspector::refresh);
    }
    // Fills every row once so the inspector is correct before any signal arrives.
    refresh();
}

void SequenceInspector::refresh()
{
    if (!m_model)
        return;
    const EditorServices& services = m_model->services();
    // Without a timeline the summary reads zero clips and the duration of an empty list.
    const QList<TimelineClip> clips = services.timeline ? services.timeline->clips() : QList<TimelineClip>();
    m_clips->setText(QString::number(clips.size()));
    m_duration->setText(TimeFormat::clock(SequenceEditing::totalDuration(clips), true));

    const CanvasShape canvas = services.projects ? services.projects->current().canvas : CanvasShape::original;
    // findData gives -1 when the shape has no item, which leaves the picker with no selection.
    m_shape->setCurrentIndex(m_shape->findData(static_cast<int>(canvas)));
    const std::optional<QSize> size = m_model->outputSize();
    // The row is hidden whenever the model reports no output size.
    m_frameSizeRow->setVisible(size.has_value());
    if (size)
        m_frameSize->setText(QStringLiteral("%1 × %2").arg(size->width()).arg(size->height()));
    const std::optional<PlatformFit::Verdict> fit = m_model->fit();
    m_fitRow->setVisible(fit.has_value());
    if (fit) {
        // A fitting verdict is tinted with the theme's green, any other with a fixed warning
        // colour; the same tint colours the text and the symbol.
        const QColor tint = fit->fits ? Theme::green() : QColor(255, 149, 0);
        m_fit->setText(fit->message);
        QPalette colours = m_fit->palette();
        colours.setColor(QPalette::WindowText, tint);
        m_fit->setPalette(colours);
        const QString symbol = fit->fits ? QStringLiteral("checkmark.circle.fill")
                                         : QStringLiteral("exclamationmark.triangle.fill");
        m_fitIcon->setPixmap(Symbols::icon(symbol, tint, 14).pixmap(14, 14));
    }
    // The footer shows for any shape but the original; the layout shortcuts only for the original,
    // and only when both timeline and library exist and the timeline holds video.
    m_shapeFooter->setVisible(canvas != CanvasShape::original);
    m_layoutShortcuts->setVisible(canvas == CanvasShape::original && services.timeline && services.library &&
                                  services.timeline->hasVideo(*services.library));

    const QString headline = services.projects ? services.projects->current().headline.text : QString();
    // Left alone while it already holds the text, so typing keeps its cursor.
    if (m_headline->toPlainText() != headline) {
        // Blocking signals stops setPlainText from emitting textChanged, which would call
        // headlineEdited and write the same text back.
        const QSignalBlocker quiet(m_headline);
        m_headline->setPlainText(headline);
    }
}

void SequenceInspector::headlineEdited()
{
    // Without a project controller edits are dropped and the field keeps whatever was typed.
    if (!m_model || !m_model->services().projects)
        return;
    ProjectController* projects = m_model->services().projects;
    // Only the text changes: a position dragged on the picture stays.
    projects->setHeadline(Headline(m_headline->toPlainText(), projects->current().headline.position));
}

QString SequenceInspector::clipsText() const
{
    return m_clips->text();
}

QString SequenceInspector::durationText() const
{
    return m_duration->text();
}

QString SequenceInspector::frameSizeText() const
{
    // isHidden reflects only refresh's explicit hide, so the text still reads while the inspector
    // itself is off screen, where isVisible would be false.
    return m_frameSizeRow->isHidden() ? QString() : m_frameSize->text();
}

QString SequenceInspector::fitText() const
{
    return m_fitRow->isHidden() ? QString() : m_fit->text();
}

bool SequenceInspector::layoutShortcutsShown() const
{
    return !m_layoutShortcuts->isHidden();
}

bool SequenceInspector::shapeFooterShown() const
{
    return !m_shapeFooter->isHidden();
}
