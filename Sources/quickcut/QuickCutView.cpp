#include "quickcut/QuickCutView.h"

#include "quickcut/QuickCutDeck.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutViewer.h"
#include "library/ClipLibrary.h"

#include <QFrame>
#include <QVBoxLayout>

QuickCutView::QuickCutView(QuickCutModel* model, PlayerController* player, Preferences* preferences, QWidget* parent)
    : QWidget(parent), m_model(model), m_viewer(new QuickCutViewer(model, player, preferences)),
      m_deck(new QuickCutDeck(model, player))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_viewer, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    column->addWidget(m_deck);

    const auto announce = [this] { emit subtitleChanged(subtitle()); };
    connect(model, &QuickCutModel::clipIDChanged, this, announce);
    if (ClipLibrary* library = model->services().library)
        connect(library, &ClipLibrary::clipsChanged, this, announce);
}

QString QuickCutView::subtitle() const
{
    const std::optional<MediaClip> clip = m_model ? m_model->clip() : std::nullopt;
    return clip ? clip->title : QString();
}
