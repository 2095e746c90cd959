#pragma once

#include "core/picker/SectionJob.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// One queued download of the picker: what it fetches (the section's times or
// the whole video, audio or video), how far it is, and the actions that fit
// its state. It keeps nothing between updates; its owner hands it the job
// again whenever the queue changes, and acts on its signals.
class SectionJobRow : public QWidget {
    Q_OBJECT
public:
    explicit SectionJobRow(const SectionJob& job, QWidget* parent = nullptr);

    void setJob(const SectionJob& job);
    const SectionJob& job() const { return m_job; }

    // The status symbol's name for a state.
    static QString icon(SectionJob::State::Kind kind);
    // The percentage shown for a fraction; empty while none is known.
    static QString percentText(double fraction);

    // The parts, for tests.
    QLabel* titleLabel() const { return m_title; }
    QLabel* kindLabel() const { return m_kind; }
    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    QToolButton* removeButton() const { return m_remove; }
    QPushButton* quickCutButton() const { return m_quickCut; }
    QPushButton* addToEditorButton() const { return m_addToEditor; }

signals:
    void quickCutClicked(const SectionJob& job);
    void addToEditorClicked(const SectionJob& job);
    // Remove a waiting job, cancel a download or dismiss a failure.
    void removeClicked(const SectionJob& job);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits a failure's message on its one line.
    void elideFailure();

    SectionJob m_job;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_kind;
    QLabel* m_status;
    QProgressBar* m_progress;
    QLabel* m_percent;
    QToolButton* m_remove;
    QPushButton* m_quickCut;
    QPushButton* m_addToEditor;
};
