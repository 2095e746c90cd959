/*
 * Builds one of three sets of framing controls over a `ReframeBinding`. The full set has the
 * layout choice, face cam position, a size slider with its readout and Find Face; the compact set
 * has the layout and Find Face; the split row has position, size and readout. Each control's
 * change reads the binding's current framing, alters one field and writes it back through `write`.
 * The binding's `changed` signal drives `display`, which sets every control from the framing. Find
 * Face only emits `findFace`, and the caller reports a search in progress through
 * `setFindingFace`.
 */
#include "reframe/FramingControls.h"

#include "core/reframe/CropMath.h"
#include "reframe/ReframeBinding.h"
#include "kit/SegmentedControl.h"
#include "kit/Symbols.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// A segment's index is its style's position in this list: the `chosen` handler and `display` both
// map through it, so it must follow the order of the segment labels.
const QList<Reframe::Style> layoutOrder{Reframe::Style::fill, Reframe::Style::split, Reframe::Style::blur};

QLabel* secondaryText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// The bool constructor gives only the full or compact set; the split row comes from `splitRow`.
FramingControls::FramingControls(ReframeBinding* reframe, bool compact, QWidget* parent)
    : FramingControls(reframe, compact ? Set::compact : Set::full, parent)
{
}

FramingControls* FramingControls::splitRow(ReframeBinding* reframe, QWidget* parent)
{
    return new FramingControls(reframe, Set::splitRow, parent);
}

FramingControls::FramingControls(ReframeBinding* reframe, Set set, QWidget* parent)
    : QWidget(parent), m_reframe(reframe), m_set(set)
{
    // The widgets are built before the first `display`, which reaches into them.
    build();
    if (m_reframe) {
        connect(m_reframe, &ReframeBinding::changed, this, &FramingControls::display);
        display(m_reframe->value());
    }
}

QString FramingControls::shareText(double faceFraction)
{
    // A fraction at or below the minimum reads as 20%. Otherwise it is capped at the maximum,
    // scaled to a percentage and rounded half away from zero; 0.375 gives 37.5, shown as 38% when
    // the maximum allows it.
    const qint64 percent = faceFraction > Reframe::faceFractionMin
                               ? CropMath::roundHalfAway(100 * std::min(faceFraction, Reframe::faceFractionMax))
                               : 20;
    return QString::number(percent) + QLatin1Char('%');
}

void FramingControls::setFindingFace(bool finding)
{
    m_findingFace = finding;
    // Besides disabling the button, the flag stops the click handler from emitting a second search
    // request while one runs.
    if (m_findFace)
        m_findFace->setEnabled(!finding);
}

void FramingControls::write(const Reframe& reframe)
{
    if (m_reframe)
        m_reframe->set(reframe);
}

void FramingControls::build()
{
    // The split row has no layout choice or Find Face, and the compact set has no face cam
    // controls; their pointers stay null, which `display` checks.
    const bool needsLayout = m_set != Set::splitRow;
    const bool needsFaceCam = m_set != Set::compact;

    if (needsLayout) {
        m_layout = new SegmentedControl(
            QStringLiteral("Layout"),
            {QStringLiteral("Crop to Fill"), QStringLiteral("Face Cam + Game"), QStringLiteral("Blurred Background")},
            this);
        m_layout->setToolTip(QStringLiteral(
            "Crop to Fill keeps one area of the picture. Face Cam + Game stacks the streamer’s face cam on the "
            "gameplay. Blurred Background keeps the whole wide picture and fills the space around it with a blurred "
            "copy."));
        connect(m_layout, &SegmentedControl::chosen, this, [this](int index) {
            // An index outside the list (such as −1) writes nothing.
            if (!m_reframe || index < 0 || index >= layoutOrder.size())
                return;
            Reframe reframe = m_reframe->value();
            reframe.style = layoutOrder.at(index);
            write(reframe);
        });
        m_findFace = new QPushButton(Symbols::icon(QStringLiteral("person.fill.viewfinder"),
                                                   palette().color(QPalette::ButtonText)),
                                     QStringLiteral("Find Face"), this);
        m_findFace->setToolTip(QStringLiteral("Look for a face in the selection and frame it"));
        connect(m_findFace, &QPushButton::clicked, this, [this] {
            if (!m_findingFace)
                emit findFace();
        });
    }

    if (needsFaceCam) {
        m_position = new SegmentedControl(QStringLiteral("Face cam position"),
                                          {QStringLiteral("On top"), QStringLiteral("At bottom")}, this);
        m_position->setToolTip(QStringLiteral("Put the face cam above the gameplay, or below it"));
        connect(m_position, &SegmentedControl::chosen, this, [this](int index) {
            if (!m_reframe)
                return;
            Reframe reframe = m_reframe->value();
            reframe.faceOnTop = index == 0;
            write(reframe);
        });
        m_size = new QSlider(Qt::Horizontal, this);
        // Slider positions 0 … `sliderSteps` map linearly onto the minimum … maximum fraction;
        // halfway along gives their midpoint.
        m_size->setRange(0, sliderSteps);
        m_size->setAccessibleName(QStringLiteral("Face cam size"));
        m_size->setToolTip(QStringLiteral("How much of the height the face cam takes; the gameplay gets the rest. You "
                                          "can also drag the line between them on the result."));
        connect(m_size, &QSlider::valueChanged, this, [this](int value) {
            if (!m_reframe)
                return;
            Reframe reframe = m_reframe->value();
            reframe.faceFraction = Reframe::faceFractionMin
                                   + (Reframe::faceFractionMax - Reframe::faceFractionMin) * value / sliderSteps;
            write(reframe);
        });
        m_readout = new QLabel(this);
        m_readout->setForegroundRole(QPalette::PlaceholderText);
        m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_readout->setMinimumWidth(30);
        m_readout->setToolTip(QStringLiteral("The face cam takes this much of the height"));
    }

    // The switch places only the widgets that this set built above.
    switch (m_set) {
    case Set::full: {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The full set lives in a narrow column: the three long layout names stack.
        m_layout->setVertical(true);
        layout->addWidget(m_layout);
        layout->addWidget(m_position);
        // `m_sizeRow` exists only in the full set, which is also the only set that hides it.
        m_sizeRow = new QWidget(this);
        auto* form = new QFormLayout(m_sizeRow);
        form->setContentsMargins(0, 0, 0, 0);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(m_size, 1, Qt::AlignVCenter);
        pair->addWidget(m_readout, 0, Qt::AlignVCenter);
        form->addRow(QStringLiteral("Face cam size"), pair);
        layout->addWidget(m_sizeRow);
        layout->addWidget(m_findFace, 0, Qt::AlignLeft);
        break;
    }
    case Set::compact: {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_layout);
        layout->addWidget(m_findFace);
        break;
    }
    case Set::splitRow: {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(secondaryText(QStringLiteral("Face cam"), this));
        layout->addWidget(m_position);
        layout->addSpacing(6);
        layout->addWidget(secondaryText(QStringLiteral("Size"), this));
        // The slider gets a fixed width in the row.
        m_size->setFixedWidth(140);
        layout->addWidget(m_size);
        layout->addWidget(m_readout);
        break;
    }
    }
}

void FramingControls::display(const Reframe& reframe)
{
    const bool split = reframe.style == Reframe::Style::split;
    const bool blur = reframe.style == Reframe::Style::blur;
    if (m_layout)
        m_layout->setCurrentIndex(int(layoutOrder.indexOf(reframe.style)));
    // Find Face is hidden for the blurred layout and shown for the other two.
    if (m_findFace)
        m_findFace->setVisible(!blur);
    if (m_position) {
        m_position->setCurrentIndex(reframe.faceOnTop ? 0 : 1);
        const double share = reframe.clampedFaceFraction();
        // While the slider is set from the framing its signal is blocked; otherwise the rounded
        // slider position would be written back over the stored fraction.
        const QSignalBlocker quiet(m_size);
        m_size->setValue(int(std::lround((share - Reframe::faceFractionMin)
                                         / (Reframe::faceFractionMax - Reframe::faceFractionMin) * sliderSteps)));
        // The readout takes the raw fraction, since `shareText` does its own capping.
        m_readout->setText(shareText(reframe.faceFraction));
    }
    // Only in the full set do position and size hide outside the split layout; the other sets
    // always show them.
    if (m_set == Set::full) {
        m_position->setVisible(split);
        m_sizeRow->setVisible(split);
    }
}
