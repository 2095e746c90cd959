#pragma once

#include <QString>
#include <QStringList>

// The most recent output lines of a run, oldest first; enough to tell why it
// failed without keeping everything a long download prints.
class OutputTail {
public:
    static constexpr qsizetype capacity = 12;

    void append(const QString& line)
    {
        m_lines.append(line);
        while (m_lines.size() > capacity)
            m_lines.removeFirst();
    }
    QStringList lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    QStringList m_lines;
};
