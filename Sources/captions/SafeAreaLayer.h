#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>

class GuidesToggle;
class Preferences;
class ViewerDecorations;
class QWidget;
class SafeAreaGuides;

// The safe-area bands and their "Guides" switch over a viewer's picture: two
// sibling widgets in the picture's container, the bands filling it (shown as
// the shared preference says, never while the decorations leave them off) and the switch
// in its bottom-right corner. The host stacks the caption and headline layers
// between them: bands lowest, switch on top.
class SafeAreaLayer : public QObject {
    Q_OBJECT
public:
    SafeAreaLayer(Preferences* preferences, QWidget* container);

    void setVideoSize(const QSizeF& size);
    // Whether the bands are left off, whatever the preference says; none:
    // never left off.
    void setDecorations(const ViewerDecorations* decorations);

    SafeAreaGuides* guides() const { return m_guides; }
    GuidesToggle* toggle() const { return m_toggle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    Preferences* m_preferences;
    QPointer<const ViewerDecorations> m_decorations;
    QWidget* m_container;
    SafeAreaGuides* m_guides;
    GuidesToggle* m_toggle;
};
