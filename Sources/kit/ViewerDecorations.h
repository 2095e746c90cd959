#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

// What the viewers add to the clip's picture beyond the clip: the safe-area
// bands and the "Add Headline" button, which can be left off, and a plain
// matte colour laid over the picture (under the boxes and overlays), which is
// off unless set, so pictures of a window can be composited over other
// footage. One object, held by the coordinator and handed to every viewer.
class ViewerDecorations : public QObject {
    Q_OBJECT
public:
    explicit ViewerDecorations(QObject* parent = nullptr) : QObject(parent) {}

    // Read by the viewers whenever they lay out their layers.
    bool hidesGuides() const { return m_hidesGuides; }
    void setHidesGuides(bool hides) { m_hidesGuides = hides; }

    std::optional<QColor> matte() const { return m_matte; }
    // The viewers repaint at once.
    void setMatte(const std::optional<QColor>& matte)
    {
        if (matte == m_matte)
            return;
        m_matte = matte;
        emit matteChanged();
    }

signals:
    void matteChanged();

public:
    // Points a viewer's held decorations at others (or none), repainting the
    // viewer now and whenever their matte changes.
    static void hand(QWidget* viewer, QPointer<const ViewerDecorations>& held, const ViewerDecorations* next)
    {
        if (held)
            QObject::disconnect(held, nullptr, viewer, nullptr);
        held = next;
        if (next)
            QObject::connect(next, &ViewerDecorations::matteChanged, viewer, qOverload<>(&QWidget::update));
        viewer->update();
    }

private:
    bool m_hidesGuides = false;
    std::optional<QColor> m_matte;
};
