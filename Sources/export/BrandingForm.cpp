/*
 * Builds the branding settings panel: a checkbox, a name field, a logo row with a thumbnail and
 * two buttons, and pickers for position and for how long the branding shows. Each user edit copies
 * the store's current Branding, changes one field and hands it back through setBranding, so the
 * store stays the single holder of the values. The form listens to the store's brandingChanged and
 * logoChanged signals and refills its controls in showBranding and showLogo. The constructor also
 * calls both once so the controls start filled. Picker rows map to values through the same ordered
 * choice lists in both directions.
 */
#include "export/BrandingForm.h"

#include "export/BrandingStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

// The logo fitted in 26 × 26 points on a faint rounded tile.
class LogoThumbnail : public QWidget {
public:
    explicit LogoThumbnail(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }

    void setPicture(const QImage& picture)
    {
        // The picture is scaled to the widget's size in device pixels and tagged with the same
        // ratio, so on a 2× screen a logo fills up to 52 × 52 pixels and still shows at 26 × 26
        // points; a null picture clears the thumbnail.
        m_picture = picture.isNull() ? QImage()
                                     : picture.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tile = palette().color(QPalette::WindowText);
        // The tile is the palette's text colour at 8% opacity, so it shows faintly against both
        // light and dark window colours.
        tile.setAlphaF(0.08f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, tile);
        if (m_picture.isNull())
            return;
        // The picture is centred by its size in points: a 2:1 logo at ratio 2 is 52 × 26 pixels,
        // shows as 26 × 13 points and is drawn at y = (26 − 13) / 2 = 6.5.
        const QSizeF shown = m_picture.deviceIndependentSize();
        painter.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_picture);
    }

private:
    QImage m_picture;
};

namespace {

// The order here is the picker's row order: the constructor adds rows in this order, the activated
// handler reads the entry at the chosen row, and showBranding searches it to pick the row.
const QList<QPair<QString, Branding::Position>>& positionChoices()
{
    static const QList<QPair<QString, Branding::Position>> choices{
        {QStringLiteral("Bottom Centre"), Branding::Position::bottomCenter},
        {QStringLiteral("Bottom Left"), Branding::Position::bottomLeading},
        {QStringLiteral("Bottom Right"), Branding::Position::bottomTrailing},
        {QStringLiteral("Centre"), Branding::Position::center},
        {QStringLiteral("Top Left"), Branding::Position::topLeading},
        {QStringLiteral("Top Right"), Branding::Position::topTrailing},
    };
    return choices;
}

} // namespace

QList<QPair<QString, double>> BrandingForm::showChoices()
{
    // Zero seconds stands for the whole clip; showBranding matches finalSeconds against these
    // values exactly.
    return {{QStringLiteral("Final 3 seconds"), 3},
            {QStringLiteral("Final 4 seconds"), 4},
            {QStringLiteral("Final 6 seconds"), 6},
            {QStringLiteral("Final 10 seconds"), 10},
            {QStringLiteral("Whole clip"), 0}};
}

BrandingForm::BrandingForm(BrandingStore* store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* rows = new QFormLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);

    m_enabled = new QCheckBox(QStringLiteral("Add to exports"), this);
    m_enabled->setObjectName(QStringLiteral("brandingEnabled"));
    m_enabled->setToolTip(QStringLiteral("Burns your channel name and logo into saved clips and exported sequences"));
    rows->addRow(m_enabled);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("brandingName"));
    m_name->setPlaceholderText(QStringLiteral("@yourchannel"));
    rows->addRow(QStringLiteral("Channel name"), m_name);

    auto* logoRow = new QWidget(this);
    auto* logoLayout = new QHBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->setSpacing(6);
    m_thumbnail = new LogoThumbnail(logoRow);
    m_thumbnail->setObjectName(QStringLiteral("brandingLogoThumbnail"));
    m_choose = new QPushButton(logoRow);
    m_choose->setObjectName(QStringLiteral("brandingChooseLogo"));
    m_remove = new QPushButton(QStringLiteral("Remove"), logoRow);
    m_remove->setObjectName(QStringLiteral("brandingRemoveLogo"));
    // Both logo buttons use 85% of their default point size.
    for (QPushButton* button : {m_choose, m_remove}) {
        QFont small = button->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
    }
    logoLayout->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    logoLayout->addWidget(m_choose, 0, Qt::AlignVCenter);
    logoLayout->addWidget(m_remove, 0, Qt::AlignVCenter);
    logoLayout->addStretch(1);
    rows->addRow(QStringLiteral("Logo"), logoRow);

    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("brandingPosition"));
    for (const auto& [label, position] : positionChoices())
        m_position->addItem(label, BrandingPositions::rawValue(position));
    rows->addRow(QStringLiteral("Position"), m_position);

    m_show = new QComboBox(this);
    m_show->setObjectName(QStringLiteral("brandingShow"));
    for (const auto& [label, seconds] : showChoices())
        m_show->addItem(label, seconds);
    rows->addRow(QStringLiteral("Show"), m_show);

    // Each handler reads the whole record from the store and changes only its own field, so the
    // other fields keep whatever the store holds at that moment.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        Branding branding = m_store->branding();
        branding.isEnabled = on;
        m_store->setBranding(branding);
    });
    // textEdited fires only for typing, not for setText in showBranding, so refilling the field
    // from the store does not write back to it.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        Branding branding = m_store->branding();
        branding.text = text;
        m_store->setBranding(branding);
    });
    // The store runs the dialog and shows any failure itself; the form updates only through the
    // store's signals.
    connect(m_choose, &QPushButton::clicked, this, [this] { m_store->chooseLogo(this); });
    connect(m_remove, &QPushButton::clicked, this, &BrandingForm::removeLogo);
    // activated fires only for a user's choice, not for setCurrentIndex, and the index is a row of
    // positionChoices because the rows were added in that order.
    connect(m_position, &QComboBox::activated, this, [this](int index) {
        Branding branding = m_store->branding();
        branding.position = positionChoices().at(index).second;
        m_store->setBranding(branding);
    });
    connect(m_show, &QComboBox::activated, this, [this](int index) {
        Branding branding = m_store->branding();
        branding.finalSeconds = showChoices().at(index).second;
        m_store->setBranding(branding);
    });

    // Any change to the store, from this form or elsewhere, refills the controls.
    connect(m_store, &BrandingStore::brandingChanged, this, &BrandingForm::showBranding);
    connect(m_store, &BrandingStore::logoChanged, this, &BrandingForm::showLogo);
    showBranding();
    showLogo();
}

void BrandingForm::showBranding()
{
    const Branding& branding = m_store->branding();
    {
        // The blocker keeps the programmatic check from firing toggled and sending the same value
        // back to the store.
        const QSignalBlocker blocker(m_enabled);
        m_enabled->setChecked(branding.isEnabled);
    }
    // Left alone while it already shows the text, so typing keeps its cursor.
    if (m_name->text() != branding.text)
        m_name->setText(branding.text);
    // The last matching row wins, and −1 remains when nothing matches.
    int position = -1;
    for (int index = 0; index < positionChoices().size(); ++index) {
        if (positionChoices().at(index).second == branding.position)
            position = index;
    }
    // An index of −1 leaves the position picker showing no choice.
    m_position->setCurrentIndex(position);
    // A stored value that is none of the choices leaves the picker empty.
    int show = -1;
    for (int index = 0; index < showChoices().size(); ++index) {
        if (showChoices().at(index).second == branding.finalSeconds)
            show = index;
    }
    m_show->setCurrentIndex(show);
}

void BrandingForm::showLogo()
{
    // The thumbnail and the Remove button appear only while the store holds a picture, and the
    // choose button reads "Change…" or "Choose…" to match.
    const bool hasLogo = m_store->logo().has_value();
    m_thumbnail->setVisible(hasLogo);
    m_thumbnail->setPicture(hasLogo ? *m_store->logo() : QImage());
    m_choose->setText(hasLogo ? QStringLiteral("Change…") : QStringLiteral("Choose…"));
    m_remove->setVisible(hasLogo);
}

void BrandingForm::removeLogo()
{
    // The file is deleted first, while the record still names it, because removeLogoFile finds the
    // file through the record's logoFileName; then the picture is cleared (logoChanged) and the
    // record without a file name is saved (brandingChanged).
    m_store->removeLogoFile();
    m_store->setLogo(std::nullopt);
    Branding branding = m_store->branding();
    branding.logoFileName.reset();
    m_store->setBranding(branding);
}
