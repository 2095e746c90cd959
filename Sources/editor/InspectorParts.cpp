/*
 * Free functions that build the small widgets inspector sections are made of, each a new widget
 * parented to the argument. layoutShortcuts puts footer-style text over a vertical LayoutShortcuts
 * group and forwards its choice to the editor model.
 */
#include "editor/InspectorParts.h"

#include "editor/EditorModel.h"
#include "reframe/LayoutShortcuts.h"
#include "kit/KeyCap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace InspectorParts {

QLabel* sectionHeader(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* footer(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont small = label->font();
    // Secondary text is 85% of the label's size; a 13-point font becomes 11.05 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* keyCaps(const QStringList& keys, QWidget* parent)
{
    auto* caps = new QWidget(parent);
    auto* row = new QHBoxLayout(caps);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString& key : keys)
        row->addWidget(new KeyCap(key, caps), 0, Qt::AlignVCenter);
    // The trailing stretch keeps the caps packed at the left instead of spread across the row.
    row->addStretch(1);
    return caps;
}

QWidget* layoutShortcuts(EditorModel* model, QWidget* parent)
{
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The lead-in keeps the footer's wrapping and colour but is set slightly larger, 95% of the
    // group's font instead of 85%.
    QLabel* leadIn = footer(verticalLeadIn, group);
    QFont callout = group->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.95);
    leadIn->setFont(callout);
    column->addWidget(leadIn);
    // One above the other: the column is too narrow for the three side by side.
    auto* shortcuts = new LayoutShortcuts(Qt::Vertical, group);
    // The model is held through a QPointer, so a choice made after the model is gone does nothing.
    QObject::connect(shortcuts, &LayoutShortcuts::choose, group, [model = QPointer<EditorModel>(model)](Reframe::Style style) {
        if (model)
            model->makeVertical(style);
    });
    column->addWidget(shortcuts);
    return group;
}

} // namespace InspectorParts
