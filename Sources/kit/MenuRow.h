#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

class QLabel;

// A hoverable row of a menu-like list: a leading view, a title with an
// optional subtitle, and a trailing view. The whole row is the click target;
// it is highlighted while the pointer is over it.
class MenuRow : public QAbstractButton {
    Q_OBJECT
public:
    MenuRow(const QString& title, const std::optional<QString>& subtitle, std::function<void()> action,
            QWidget* leading = nullptr, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideTexts();

    QString m_title;
    std::optional<QString> m_subtitle;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    std::function<void()> m_action;
    bool m_hovering = false;
};
