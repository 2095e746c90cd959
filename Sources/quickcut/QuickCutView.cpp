/*
 * Builds the Quick Cut window's content as one column: the viewer over a divider over the deck. It
 * also supplies the deck footer with a factory for the Captions panel, which is built the first
 * time the panel opens and then tracks the model's selection, reframe and clip through signals.
 * The Fix Words sheet is held weakly, so asking again raises the open sheet. The subtitle is
 * announced again whenever the clip or the library's clips change.
 */
#include "quickcut/QuickCutView.h"

#include "quickcut/QuickCutDeck.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutViewer.h"
#include "quickcut/QuickCutFooter.h"
#include "captions/CaptionForm.h"
#include "captions/WordFixingSheet.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"

#include <QDialog>

#include <QFrame>
#include <QVBoxLayout>

QuickCutView::QuickCutView(QuickCutModel* model, PlayerController* player, Preferences* preferences, QWidget* parent)
    : QWidget(parent), m_model(model), m_viewer(new QuickCutViewer(model, player, preferences)),
      m_deck(new QuickCutDeck(model, player))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch 1 gives the viewer all spare height, while the divider and deck keep their own
    // heights.
    column->addWidget(m_viewer, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    column->addWidget(m_deck);

    // The Captions popover's panel, made when it first opens.
    QuickCutFooter* footer = m_deck->footer();
    footer->makeCaptionForm = [this, footer] {
        auto* form = new CaptionForm(
            m_model->captions(), m_model->inPoint(), m_model->outPoint(), outputSize(),
            [this] {
                // The model is held weakly and may be gone by the time this callback runs.
                if (m_model)
                    m_model->addCaptions(true);
            },
            [this, footer] {
                // The popover is closed before the sheet opens, so the two are never shown
                // together.
                footer->setShowingCaptions(false);
                showFixWords();
            },
            // Built inside the window, so that the symbols and shades it draws
            // from its palette are the dark window's.
            footer);
        // The form is the context object of these connections, so they end when the form is
        // destroyed.
        const auto follow = [this, form] {
            if (!m_model)
                return;
            form->setSelection(m_model->inPoint(), m_model->outPoint());
            form->setOutputSize(outputSize());
        };
        connect(m_model, &QuickCutModel::inPointChanged, form, follow);
        connect(m_model, &QuickCutModel::outPointChanged, form, follow);
        connect(m_model, &QuickCutModel::reframeChanged, form, follow);
        connect(m_model, &QuickCutModel::clipIDChanged, form, follow);
        return form;
    };
    // Only showFixWords reads this, and only later, so assigning it after the wiring is enough.
    m_player = player;

    const auto announce = [this] { emit subtitleChanged(subtitle()); };
    connect(model, &QuickCutModel::clipIDChanged, this, announce);
    if (ClipLibrary* library = model->services().library)
        connect(library, &ClipLibrary::clipsChanged, this, announce);
}

std::optional<QSizeF> QuickCutView::outputSize() const
{
    if (!m_model)
        return std::nullopt;
    // A reframed save takes the plan's output frame, not the source frame.
    if (const std::optional<LayoutPlan> plan = m_model->plan())
        return QSizeF(plan->outputWidth, plan->outputHeight);
    const std::optional<MediaClip> clip = m_model->clip();
    // With no clip, or a clip whose natural size is unknown, there is no output size.
    return clip ? clip->naturalSize : std::nullopt;
}

void QuickCutView::showFixWords()
{
    if (!m_model)
        return;
    // A sheet that is already open is brought to the front instead of a second one being made.
    if (m_fixWords) {
        m_fixWords->raise();
        return;
    }
    // The sheet is parented to the window, and the weak pointer clears once the sheet is deleted.
    auto* sheet = new WordFixingSheet(m_model->captions(), m_model->inPoint(), m_model->outPoint(), m_player, {},
                                      window());
    m_fixWords = sheet;
    sheet->show();
}

QString QuickCutView::subtitle() const
{
    const std::optional<MediaClip> clip = m_model ? m_model->clip() : std::nullopt;
    return clip ? clip->title : QString();
}
