#pragma once

#include <QLabel>

// One line of a title the user or a video site chose, in a list row: shown
// as written and, when the row is too narrow, shortened in its middle with
// "…" as the menus shorten titles, so a long one never ends mid-letter.
class TitleLabel : public QLabel {
    Q_OBJECT
public:
    explicit TitleLabel(const QString& title = QString(), QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString m_title;
};
