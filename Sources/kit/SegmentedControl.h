#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of joined buttons of which exactly one is chosen. The label names
// the whole control for accessibility; it is not shown.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent = nullptr);

    int currentIndex() const;
    // Chooses a segment without signalling.
    void setCurrentIndex(int index);
    QStringList titles() const { return m_titles; }
    // One above the other, each as wide as the control, for a narrow column.
    void setVertical(bool vertical);

signals:
    // The user chose a segment.
    void chosen(int index);

private:
    QStringList m_titles;
    QButtonGroup* m_group = nullptr;
};
