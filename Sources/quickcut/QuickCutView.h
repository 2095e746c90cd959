#pragma once

#include <QDialog>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class PlayerController;
class Preferences;
class QuickCutDeck;
class QuickCutModel;
class QuickCutViewer;

// The whole content of the Quick Cut window: the picture with its layers
// over the deck, and the Fix Words sheet. It follows the model and holds
// only presentation state (which popover or sheet is open).
class QuickCutView : public QWidget {
    Q_OBJECT
public:
    QuickCutView(QuickCutModel* model, PlayerController* player, Preferences* preferences, QWidget* parent = nullptr);

    QuickCutViewer* viewer() const { return m_viewer; }
    QuickCutDeck* deck() const { return m_deck; }

    // The clip's title for the window's title bar; empty without a clip.
    QString subtitle() const;

    // The Fix Words sheet, while open.
    QDialog* fixWordsSheet() const { return m_fixWords; }
    void showFixWords();

signals:
    void subtitleChanged(const QString& subtitle);

private:
    // The frame a save makes: the reframed output, else the clip's own.
    std::optional<QSizeF> outputSize() const;

    QPointer<QuickCutModel> m_model;
    QPointer<PlayerController> m_player;
    QPointer<QDialog> m_fixWords;
    QuickCutViewer* m_viewer;
    QuickCutDeck* m_deck;
};
