#pragma once

#include "core/captions/HeadlineMetrics.h"
#include "captions/PictureRect.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class HeadlineBinding;
class QLineEdit;
class QToolButton;
class ViewerDecorations;

// The headline over the picture where the saved clip carries it: a white
// panel the user clicks to retype in place or drags up or down, or, with no
// headline yet, an "Add Headline" button. It writes the bound headline's
// text while the user types and its position while the user drags. Lay it
// over the picture, filling the same space.
class HeadlineLayer : public QWidget {
    Q_OBJECT
public:
    HeadlineLayer(HeadlineBinding* headline, QWidget* parent = nullptr);

    void setVideoSize(const QSizeF& size);
    // Whether the user may add, change and move the headline here.
    void setEditable(bool editable);
    // Whether the "Add Headline" button is left off; none: never left off.
    void setDecorations(const ViewerDecorations* decorations);
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    // What the layer shows now.
    enum class Shows { nothing, addButton, panel, field };
    Shows shows() const;

    HeadlineMetrics metrics() const;
    PictureRect picture() const;
    // The panel's rectangle in this widget (empty unless it shows).
    QRectF panelRect() const;
    QLineEdit* field() const { return m_field; }
    QToolButton* addButton() const { return m_add; }

    static inline const QString placeholder = QStringLiteral("Type a headline");
    static inline const QString addTitle = QStringLiteral("Add Headline");
    static inline const QString addHelp =
        QStringLiteral("Type a line of text that stays over the whole clip, like a title");
    static inline const QString panelHelp = QStringLiteral("Click to change the words. Drag up or down to move it.");
    // The field never gets narrower than this, in points.
    static constexpr double minimumFieldWidth = 160;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QFont panelFont() const;

    HeadlineBinding* m_headline;
    QLineEdit* m_field;
    QToolButton* m_add;
    QSizeF m_videoSize;
    bool m_editable = false;
    QPointer<const ViewerDecorations> m_decorations;
    bool m_editing = false;

    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    std::optional<double> m_dragStart;
};
