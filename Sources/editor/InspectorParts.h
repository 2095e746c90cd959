#pragma once

#include <QString>
#include <QStringList>

class EditorModel;
class QLabel;
class QWidget;

// The pieces every section of the editor's inspector is made of: its title,
// its footnote, a row of key caps, and the one-click vertical layouts offered
// while the sequence keeps its original shape.
namespace InspectorParts {

QLabel* sectionHeader(const QString& title, QWidget* parent = nullptr);
// Small secondary text under a section, wrapping to the column's width.
QLabel* footer(const QString& text, QWidget* parent = nullptr);
// One key cap per key text, side by side.
QWidget* keyCaps(const QStringList& keys, QWidget* parent = nullptr);
// The lead-in text over the layout buttons; a choice makes the sequence
// vertical with that layout.
QWidget* layoutShortcuts(EditorModel* model, QWidget* parent = nullptr);

inline const QString verticalLeadIn = QStringLiteral("Make it vertical, for Shorts, Reels and TikTok:");

} // namespace InspectorParts
