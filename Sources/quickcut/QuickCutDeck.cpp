/*
 * Builds the Quick Cut controls as one fixed-height column and keeps them in step with the model
 * and the player. The constructor assembles the rows from makeTransport, the trim strip, makeTimes
 * and makeShapeRow, then connects model, library and player signals to three refresh methods.
 * follow handles clip and range changes and ends by calling followShape and followTime, so one
 * call redraws every part. followShape answers framing changes and followTime the playhead and
 * play state. Button clicks go to the model or the player, and the deck's own labels change only
 * when their signals come back.
 */
#include "quickcut/QuickCutDeck.h"

#include "quickcut/HintLabel.h"
#include "quickcut/KeyButton.h"
#include "quickcut/QuickCutFooter.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutPictureRules.h"
#include "quickcut/RangeTrimView.h"
#include "quickcut/SecondsBinding.h"
#include "quickcut/TimestampField.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "reframe/FramingControls.h"
#include "reframe/LayoutShortcuts.h"
#include "reframe/ReframeBinding.h"
#include "kit/KeyCap.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"
#include "core/library/TimeFormat.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns a CSS colour rule in the palette's placeholder colour. followTime puts it on a span
// inside rich text, where a widget's foreground role cannot reach.
QString secondaryStyle(const QPalette& palette)
{
    return QStringLiteral("color: %1;").arg(palette.color(QPalette::PlaceholderText).name());
}

// The colour comes from the foreground role rather than a fixed value, so the label follows any
// later palette change.
QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A deck row, inset from the window's sides.
QWidget* inset(QWidget* row)
{
    // The holder has 16-pixel side margins and none above or below, so the column's 12-pixel top
    // and bottom margins and its 10-pixel spacing set the vertical rhythm.
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(row);
    return holder;
}

} // namespace

// makeTransport, makeTimes and makeShapeRow fill the members that follow, followTime and
// followShape touch. They must run before any signal is connected, and the closing follow() call
// then fills them.
QuickCutDeck::QuickCutDeck(QuickCutModel* model, PlayerController* player, QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    column->addWidget(inset(makeTransport()));

    // The trim view edits the model's in and out points itself through the two bindings. The deck
    // only feeds it the clip's pictures, duration and playhead.
    m_trim = new RangeTrimView(model->inPointBinding(), model->outPointBinding());
    m_trim->setStripHeight(54);
    // Scrubbing moves the player without changing the range. m_player is a QPointer, so the check
    // skips the seek once the player is gone.
    connect(m_trim, &RangeTrimView::scrubbed, this, [this](double seconds) {
        if (m_player)
            m_player->seek(seconds);
    });
    // The holder is kept rather than the trim view, so follow can hide the whole inset row when
    // there is no clip.
    m_trimRow = inset(m_trim);
    column->addWidget(m_trimRow);
    column->addWidget(inset(makeTimes()));
    column->addWidget(inset(makeShapeRow()));

    // The divider runs across the whole window, past the deck's inset.
    auto* divider = new QFrame;
    // A plain line in the palette's mid colour, added straight to the column so it spans the full
    // width.
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    // The footer follows the model on its own signals; the deck only places it.
    m_footer = new QuickCutFooter(model);
    column->addWidget(inset(m_footer));
    // A fixed vertical policy with the deck height from the picture rules as its minimum keeps the
    // deck from growing as rows show and hide.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(int(QuickCutPictureRules::deckHeight));

    // Clip and range changes all rerun follow, which also redoes the shape and time parts. Framing
    // changes need only followShape.
    connect(model, &QuickCutModel::clipIDChanged, this, &QuickCutDeck::follow);
    connect(model, &QuickCutModel::inPointChanged, this, &QuickCutDeck::follow);
    connect(model, &QuickCutModel::outPointChanged, this, &QuickCutDeck::follow);
    connect(model, &QuickCutModel::reframeChanged, this, &QuickCutDeck::followShape);
    // Both framing rows show the face search state. m_framing and m_faceCam already exist here
    // because makeShapeRow ran above.
    connect(model, &QuickCutModel::isFindingFaceChanged, this, [this](bool finding) {
        m_framing->setFindingFace(finding);
        m_faceCam->setFindingFace(finding);
    });
    // The library is optional among the model's services. When it is present, a change to its
    // clips reruns follow, so the clip's filmstrip, waveform and duration are read again.
    if (ClipLibrary* library = model->services().library)
        connect(library, &ClipLibrary::clipsChanged, this, &QuickCutDeck::follow);
    // Without a player nothing drives followTime, and each call it gets reads time 0 and not
    // playing.
    if (player) {
        connect(player, &PlayerController::currentTimeChanged, this, &QuickCutDeck::followTime);
        connect(player, &PlayerController::isPlayingChanged, this, &QuickCutDeck::followTime);
    }
    // No signal fires for the state the model already holds, so every label is filled once here.
    follow();
}

QWidget* QuickCutDeck::makeTransport()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The button is a fixed 22-pixel square whose icon followTime swaps between play and pause.
    m_play = new QToolButton;
    m_play->setAutoRaise(true);
    m_play->setFixedSize(22, 22);
    m_play->setIconSize(QSize(15, 15));
    m_play->setToolTip(QStringLiteral("Play / Pause (Space)"));
    connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->togglePlay();
    });
    layout->addWidget(m_play);

    // Rich text, because followTime colours the duration with a span.
    m_readout = new QLabel;
    m_readout->setTextFormat(Qt::RichText);
    layout->addWidget(m_readout);
    layout->addStretch(1);

    auto* hints = new QWidget;
    hints->setToolTip(
        QStringLiteral("Arrow keys move the playhead. Hold Shift for 5 seconds or Alt for a tenth of a second."));
    auto* hintRow = new QHBoxLayout(hints);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(5);
    // The hint words use 85% of the deck's font size.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // Each hint word gets the smaller font and a 4-pixel right gap before the next key cap. The
    // last word, 0.1s, drops the gap so the row ends flush.
    const auto text = [&](const QString& words) {
        QLabel* label = secondaryLabel(words);
        label->setFont(small);
        label->setContentsMargins(0, 0, 4, 0);
        return label;
    };
    hintRow->addWidget(new KeyCap(KeyNames::cap(Qt::Key_Left)));
    hintRow->addWidget(new KeyCap(KeyNames::cap(Qt::Key_Right)));
    hintRow->addWidget(text(QStringLiteral("1s")));
    hintRow->addWidget(new KeyCap(KeyNames::modifier(Qt::ShiftModifier)));
    hintRow->addWidget(text(QStringLiteral("5s")));
    hintRow->addWidget(new KeyCap(KeyNames::modifier(Qt::AltModifier)));
    QLabel* tenth = text(QStringLiteral("0.1s"));
    tenth->setContentsMargins(0, 0, 0, 0);
    hintRow->addWidget(tenth);
    layout->addWidget(hints);

    // Shows R as its key cap. The third argument names the button's symbol.
    auto* playSelection =
        new KeyButton(QStringLiteral("Play Selection"), QStringLiteral("R"), QStringLiteral("repeat"));
    playSelection->setToolTip(QStringLiteral("Play just the selected range (R)"));
    connect(playSelection, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->playSelection();
    });
    layout->addWidget(playSelection);
    return row;
}

QWidget* QuickCutDeck::makeTimes()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Shared by both time fields. Committing a typed time moves the playhead there, so the picture
    // shows the new boundary.
    const auto seek = [this](double seconds) {
        if (m_player)
            m_player->seek(seconds);
    };

    layout->addWidget(secondaryLabel(QStringLiteral("Start")));
    m_start = new TimestampField(m_model->inPointBinding());
    // The start may go from 0 to 0.1 s short of the end, and the end from 0.1 s past the start to
    // the clip's duration, so the range never drops below a tenth of a second. The bounds are
    // lambdas and read the model's current points each time; with the model gone they fall to 0.
    // With the out point at 12.0, for example, the start can go up to 11.9.
    m_start->setMinimum([] { return 0.0; });
    m_start->setMaximum([model = m_model] { return model ? model->outPoint() - 0.1 : 0.0; });
    connect(m_start, &TimestampField::committed, this, seek);
    layout->addWidget(m_start);

    m_setStart = new KeyButton(QStringLiteral("Set"), QStringLiteral("I"));
    m_setStart->setAccessibleName(QStringLiteral("Set Start to Playhead"));
    m_setStart->setToolTip(QStringLiteral("Start the clip at the playhead (I)"));
    // Acts only while the model has a player, since the button places the start at the playhead.
    connect(m_setStart, &QPushButton::clicked, this, [this] {
        if (m_model && m_model->player())
            m_model->setIn();
    });
    layout->addWidget(m_setStart);
    layout->addStretch(1);

    auto* selection = new QWidget;
    auto* selectionColumn = new QVBoxLayout(selection);
    selectionColumn->setContentsMargins(0, 0, 0, 0);
    selectionColumn->setSpacing(0);
    // The length sits in a 145% demibold font above an 80% word that says whether the range is the
    // whole clip. follow fills both.
    m_length = new QLabel;
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.45);
    title.setWeight(QFont::DemiBold);
    m_length->setFont(title);
    m_length->setAlignment(Qt::AlignHCenter);
    m_kind = secondaryLabel(QString());
    QFont tiny = font();
    tiny.setPointSizeF(tiny.pointSizeF() * 0.8);
    m_kind->setFont(tiny);
    m_kind->setAlignment(Qt::AlignHCenter);
    selectionColumn->addWidget(m_length);
    selectionColumn->addWidget(m_kind);
    layout->addWidget(selection);
    layout->addStretch(1);

    m_setEnd = new KeyButton(QStringLiteral("Set"), QStringLiteral("O"));
    m_setEnd->setAccessibleName(QStringLiteral("Set End to Playhead"));
    m_setEnd->setToolTip(QStringLiteral("End the clip at the playhead (O)"));
    // Same player check as Set Start, for the end.
    connect(m_setEnd, &QPushButton::clicked, this, [this] {
        if (m_model && m_model->player())
            m_model->setOut();
    });
    layout->addWidget(m_setEnd);

    m_end = new TimestampField(m_model->outPointBinding());
    // The end's upper bound is the clip's duration, or 0 when there is no clip.
    m_end->setMinimum([model = m_model] { return model ? model->inPoint() + 0.1 : 0.0; });
    m_end->setMaximum([model = m_model] {
        const std::optional<MediaClip> clip = model ? model->clip() : std::nullopt;
        return clip ? clip->duration : 0.0;
    });
    connect(m_end, &TimestampField::committed, this, seek);
    layout->addWidget(m_end);
    layout->addWidget(secondaryLabel(QStringLiteral("End")));
    return row;
}

QWidget* QuickCutDeck::makeShapeRow()
{
    // The constructor wraps the returned row in an inset holder. followShape hides that holder
    // through parentWidget, so the row must stay directly inside it.
    m_shapeRow = new QWidget;
    auto* column = new QVBoxLayout(m_shapeRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    auto* shapeLabel = new QLabel(QStringLiteral("Shape"));
    first->addWidget(shapeLabel);
    m_shape = new QComboBox;
    m_shape->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_shape->setToolTip(QStringLiteral("The shape of the saved clip. Vertical suits Shorts, Reels and TikTok."));
    // Each item carries its CanvasShape as int data. followShape finds items by value with
    // findData, so reordering the list does not break the match.
    m_shape->addItem(QStringLiteral("Original"), int(CanvasShape::original));
    m_shape->addItem(QStringLiteral("Vertical 9:16"), int(CanvasShape::portrait));
    m_shape->addItem(QStringLiteral("Portrait 4:5"), int(CanvasShape::portrait45));
    m_shape->addItem(QStringLiteral("Square 1:1"), int(CanvasShape::square));
    shapeLabel->setBuddy(m_shape);
    // activated fires only on a user's choice, not on setCurrentIndex. followShape can therefore
    // set the picker without looping back into setReframe.
    connect(m_shape, &QComboBox::activated, this, [this](int index) {
        if (!m_model)
            return;
        const auto canvas = CanvasShape(m_shape->itemData(index).toInt());
        m_model->setReframe(m_model->reframe().on(canvas));
    });
    first->addWidget(m_shape);

    // These controls edit the reframe through the model's binding. Their face search request
    // becomes findFace(true).
    m_framing = new FramingControls(m_model->reframeBinding(), true);
    connect(m_framing, &FramingControls::findFace, this, [this] {
        if (m_model)
            m_model->findFace(true);
    });
    first->addWidget(m_framing);

    // Shown instead of the framing controls while the canvas is the original shape.
    m_makeVertical = new QWidget;
    auto* vertical = new QHBoxLayout(m_makeVertical);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(10);
    // The lead-in gives way first in a narrow window.
    auto* leadIn = new HintLabel(QStringLiteral("Make it vertical:"));
    leadIn->setForegroundRole(QPalette::PlaceholderText);
    // A minimum width of 0 and stretch 1 let the layout squeeze the lead-in down to nothing before
    // it touches the shortcut buttons.
    leadIn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    leadIn->setMinimumWidth(0);
    vertical->addWidget(leadIn, 1);
    auto* shortcuts = new LayoutShortcuts;
    connect(shortcuts, &LayoutShortcuts::choose, this, [this](Reframe::Style style) {
        if (m_model)
            m_model->makeVertical(style);
    });
    vertical->addWidget(shortcuts);
    first->addWidget(m_makeVertical);
    first->addStretch(1);
    column->addLayout(first);

    // The face-cam row shows only for a non-original canvas in split style, as followShape
    // decides.
    m_faceCam = FramingControls::splitRow(m_model->reframeBinding());
    column->addWidget(m_faceCam);
    return m_shapeRow;
}

void QuickCutDeck::follow()
{
    if (!m_model)
        return;
    const std::optional<MediaClip> clip = m_model->clip();
    // Without a clip the trim strip's old pictures are left in place, but hidden.
    m_trimRow->setVisible(clip.has_value());
    if (clip) {
        m_trim->setFilmstrip(clip->filmstrip);
        m_trim->setWaveform(clip->waveform);
        m_trim->setDuration(clip->duration);
    }
    // Clamped at 0, so a moment when the out point sits before the in point shows zero rather than
    // a negative time. In 5.0 and out 17.5 give 12.5 s.
    const double length = std::max(m_model->outPoint() - m_model->inPoint(), 0.0);
    m_length->setText(TimeFormat::clock(length, true));
    m_kind->setText(m_model->isWholeClip() ? QStringLiteral("whole clip") : QStringLiteral("selected"));
    // The shape and time parts depend on the clip too, so they refresh here as well.
    followShape();
    followTime();
}

void QuickCutDeck::followTime()
{
    if (!m_model)
        return;
    const bool playing = m_player && m_player->isPlaying();
    const double time = m_player ? m_player->currentTime() : 0;
    // The icon is drawn in the palette's button text colour at 15 pixels, matching the button's
    // icon size.
    m_play->setIcon(Symbols::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                  palette().color(QPalette::ButtonText), 15));
    m_play->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    const std::optional<MediaClip> clip = m_model->clip();
    // The current time, then a slash padded with non-breaking spaces, then the duration in the
    // placeholder colour. Without a clip the duration reads as zero.
    m_readout->setText(TimeFormat::clock(time, true) + QStringLiteral("&nbsp;&nbsp;/&nbsp;&nbsp;<span style=\"")
                       + secondaryStyle(palette()) + QStringLiteral("\">")
                       + TimeFormat::clock(clip ? clip->duration : 0, true) + QStringLiteral("</span>"));
    // The playhead goes to the strip only with a clip, the only case in which follow has given it
    // a duration.
    if (clip)
        m_trim->setPlayhead(time);
}

void QuickCutDeck::followShape()
{
    if (!m_model)
        return;
    // Hides the inset holder around the shape row rather than the row alone, so no empty margins
    // remain when the clip cannot be reframed.
    m_shapeRow->parentWidget()->setVisible(m_model->canReframe());
    const Reframe& reframe = m_model->reframe();
    const bool original = reframe.canvas == CanvasShape::original;
    // Selects the picker item whose data matches the reframe's canvas.
    m_shape->setCurrentIndex(m_shape->findData(int(reframe.canvas)));
    // In the original shape only the make-vertical shortcuts show; in any other shape the framing
    // controls show, and the face-cam row only in split style.
    m_framing->setVisible(!original);
    m_makeVertical->setVisible(original);
    m_faceCam->setVisible(!original && reframe.style == Reframe::Style::split);
}
