#pragma once

#include "library/MediaClip.h"

#include <QWidget>

#include <functional>

class ClipThumbnail;
class QLabel;
class TitleLabel;
class QToolButton;

// One library clip in the editor's sidebar: its thumbnail, title, length and
// kind, a pin badge for a pinned clip, and an add button that takes the
// badge's place while the pointer is over the row.
class LibraryRow : public QWidget {
    Q_OBJECT
public:
    // The second line: "1:05 · Video".
    static QString detail(const MediaClip& clip);

    LibraryRow(const MediaClip& clip, std::function<void()> onAdd, QWidget* parent = nullptr);

    const MediaClip& clip() const { return m_clip; }
    // Shows the clip as it is now, in place; false when nothing shown changed.
    bool setClip(const MediaClip& clip);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    TitleLabel* titleLabel() const { return m_title; }
    QToolButton* addButton() const { return m_add; }
    // Null for a clip that is not pinned.
    QLabel* pinBadge() const { return m_pin; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPin();

    MediaClip m_clip;
    bool m_hovering = false;
    ClipThumbnail* m_thumbnail;
    TitleLabel* m_title;
    QLabel* m_detail;
    QWidget* m_corner;
    QLabel* m_pin = nullptr;
    QToolButton* m_add;
};
