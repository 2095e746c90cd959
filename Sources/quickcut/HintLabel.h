#pragma once

#include <QLabel>

// A one-line text that is drawn only when it fits whole: a narrow row hides
// it rather than cutting it, and it gives its room up before its neighbours.
class HintLabel : public QLabel {
    Q_OBJECT
public:
    explicit HintLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // Whether the whole text fits the label's current width.
    bool fits() const;
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
