#pragma once

#include "captions/CaptionFormRules.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class CaptionCensorRows;
class CaptionController;
class CaptionLookRows;
class CaptionStyleBinding;
class NoteLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The captions panel of one clip: whether it has been listened to, a running
// job's progress or its failure, notes on the captions in the selection, the
// look and swearing settings, the actions on the words, and the language.
// It keeps no state: every control reads or writes the controller, or calls
// one of the two actions its host hands in. The host puts it in a popover
// that scrolls it when the screen is too short for all of it.
class CaptionForm : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // inPoint … outPoint: the selection, seconds of the clip; outputSize: the
    // picture a save makes, none when unknown; listen asks the host to
    // listen to the clip, fixWords to open the word-fixing editor.
    CaptionForm(CaptionController* controller, double inPoint, double outPoint, std::optional<QSizeF> outputSize,
                Action listen, Action fixWords, QWidget* parent = nullptr);

    void setSelection(double inPoint, double outPoint);
    void setOutputSize(std::optional<QSizeF> outputSize);

    static constexpr int panelWidth = 360;

    // What shows, for the host's sizing and for tests.
    CaptionFormRules::StateBlock stateBlock() const;
    QGroupBox* lookSection() const { return m_lookBox; }
    QGroupBox* swearingSection() const { return m_swearBox; }
    QGroupBox* actionsSection() const { return m_actionsBox; }
    QGroupBox* languageSection() const { return m_languageBox; }
    QList<NoteLabel*> notes() const { return m_notes; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* progressText() const { return m_progressText; }
    QPushButton* cancelButton() const { return m_cancel; }
    NoteLabel* failure() const { return m_failure; }
    QPushButton* stateListenButton() const;
    QCheckBox* showCaptions() const { return m_show; }
    QPushButton* fixWordsButton() const { return m_fixWords; }
    QPushButton* listenAgainButton() const { return m_listenAgain; }
    QPushButton* removeButton() const { return m_remove; }
    QComboBox* languagePicker() const { return m_language; }
    QCheckBox* automaticToggle() const { return m_automatic; }
    CaptionLookRows* lookRows() const { return m_lookRows; }
    CaptionCensorRows* censorRows() const { return m_censorRows; }

private:
    QPushButton* listenButton(const QString& title, QWidget* parent);
    void buildState(QVBoxLayout* layout);
    void buildLanguage();
    void refresh();
    void refreshLanguages();
    bool hasCaptions() const;

    CaptionController* m_controller;
    double m_inPoint;
    double m_outPoint;
    std::optional<QSizeF> m_outputSize;
    Action m_listen;
    Action m_fixWordsAction;
    CaptionStyleBinding* m_style;

    QGroupBox* m_stateBox = nullptr;
    QWidget* m_working = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_failed = nullptr;
    NoteLabel* m_failure = nullptr;
    QPushButton* m_failedListen = nullptr;
    QWidget* m_explained = nullptr;
    QPushButton* m_addCaptions = nullptr;
    QWidget* m_toggled = nullptr;
    QCheckBox* m_show = nullptr;
    QVBoxLayout* m_notesLayout = nullptr;
    QList<NoteLabel*> m_notes;

    QGroupBox* m_lookBox = nullptr;
    CaptionLookRows* m_lookRows = nullptr;
    QGroupBox* m_swearBox = nullptr;
    CaptionCensorRows* m_censorRows = nullptr;
    QGroupBox* m_actionsBox = nullptr;
    QPushButton* m_fixWords = nullptr;
    QPushButton* m_listenAgain = nullptr;
    QPushButton* m_remove = nullptr;
    QGroupBox* m_languageBox = nullptr;
    QComboBox* m_language = nullptr;
    QCheckBox* m_automatic = nullptr;
};
