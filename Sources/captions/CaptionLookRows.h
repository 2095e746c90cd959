#pragma once

#include "core/captions/CaptionStyle.h"

#include <QWidget>

class CaptionLookGallery;
class CaptionStyleBinding;
class QComboBox;

// The "Look" settings of captions: the look gallery, then where the captions
// sit, their size, the spoken word's colour, how words appear, how they move
// and how many show at once. Every choice is written into the style at once.
class CaptionLookRows : public QWidget {
    Q_OBJECT
public:
    explicit CaptionLookRows(CaptionStyleBinding* style, QWidget* parent = nullptr);

    // "custom" while the captions sit where the user dragged them, else the placement's name.
    static QString positionKey(const CaptionStyle& style);
    // The style after choosing a position by its key: a band clears the dragged
    // position; "custom" changes nothing.
    static CaptionStyle choosingPosition(const CaptionStyle& style, const QString& key);

    static inline const QString draggedTitle = QStringLiteral("Where you dragged them");

    CaptionLookGallery* gallery() const { return m_gallery; }
    QComboBox* position() const { return m_position; }
    QComboBox* size() const { return m_size; }
    QComboBox* highlight() const { return m_highlight; }
    QComboBox* reveal() const { return m_reveal; }
    QComboBox* animation() const { return m_animation; }
    QComboBox* wordsPerCaption() const { return m_words; }

private:
    void refresh();

    CaptionStyleBinding* m_style;
    CaptionLookGallery* m_gallery;
    QComboBox* m_position;
    QComboBox* m_size;
    QComboBox* m_highlight;
    QComboBox* m_reveal;
    QComboBox* m_animation;
    QComboBox* m_words;
};
