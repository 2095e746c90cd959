#pragma once

#include "kit/ToastMessage.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class ToastCenter;

// Draws a ToastCenter's message as a capsule at the top centre of the widget
// it is put into, over everything else there: the symbol, the text (at most
// two lines, cut in the middle when longer), "Show in Folder" when the
// message names a file, and a dismiss button. It slides in from the top edge
// and fades; it is only as wide as its content, at most 480 points.
class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    ToastOverlay(ToastCenter* center, QWidget* host);

    // Where the parts lie, in the overlay's own coordinates (for clicks and tests).
    QRectF capsuleRect() const;
    QRectF revealButtonRect() const;
    QRectF dismissButtonRect() const;
    // The text as drawn: whole, or cut in the middle with an ellipsis.
    QString shownText() const { return m_shownText; }
    // The text's lines as drawn.
    int lineCount() const { return m_lineCount; }
    QStringList shownLines() const { return m_shownLines; }

    static constexpr double maximumWidth = 480;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void relayout();
    void place();

    QPointer<ToastCenter> m_center;
    std::optional<ToastMessage> m_message;
    ToastMessage m_drawn;
    QVariantAnimation* m_animation = nullptr;
    double m_progress = 0;
    QString m_shownText;
    QStringList m_shownLines;
    int m_lineCount = 0;
    QSizeF m_capsule;
    QRectF m_symbolRect;
    QRectF m_textRect;
    QRectF m_revealRect;
    QRectF m_dismissRect;
};
