#pragma once

#include <QPushButton>

class KeyCap;
class QLabel;

// A push button showing an optional symbol, its title and the key cap of its
// shortcut beside it.
class KeyButton : public QPushButton {
    Q_OBJECT
public:
    KeyButton(const QString& title, const QString& key, const QString& symbol = QString(), int gap = 5,
              QWidget* parent = nullptr);

    QString title() const;
    QString key() const;
    // The blue filled look of the window's main action.
    void setProminent(bool prominent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QLabel* m_title;
    KeyCap* m_key;
};
