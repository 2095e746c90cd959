#pragma once

#include <QPointer>
#include <QWidget>

class CaptionCensorRows;
class CaptionLookRows;
class CaptionStyleBinding;
class EditorModel;
class NoteLabel;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The captions of the whole sequence in the inspector: the switch, how far
// listening has got (with a way to stop it, retry it or start it), the look
// and the swearing settings, all written into the current project. Main
// thread only.
class SequenceCaptionSection : public QWidget {
    Q_OBJECT
public:
    enum class Status { none, working, failed, notHeard };

    explicit SequenceCaptionSection(EditorModel* model, QWidget* parent = nullptr);

    // "3 clips have not been listened to yet."
    static QString notHeardText(int sources);

    void refresh();

    Status status() const { return m_status; }
    // The sentence of the status block ("" with none).
    QString statusText() const;
    bool detailsShown() const;
    QCheckBox* toggle() const { return m_toggle; }
    QPushButton* cancel() const { return m_cancel; }
    QPushButton* tryAgain() const { return m_tryAgain; }
    QPushButton* listenNow() const { return m_listenNow; }
    CaptionLookRows* lookRows() const { return m_look; }
    CaptionCensorRows* censorRows() const { return m_censor; }

private:
    void listen();

    QPointer<EditorModel> m_model;
    Status m_status = Status::none;
    CaptionStyleBinding* m_style;
    QCheckBox* m_toggle;
    QWidget* m_details;
    QWidget* m_working;
    QProgressBar* m_progress;
    QLabel* m_workingText;
    QPushButton* m_cancel;
    QWidget* m_failed;
    NoteLabel* m_failure;
    QPushButton* m_tryAgain;
    QWidget* m_notHeard;
    NoteLabel* m_needs;
    QPushButton* m_listenNow;
    CaptionLookRows* m_look;
    CaptionCensorRows* m_censor;
};
