#pragma once

#include "editor/EditorModel.h"
#include "core/export/ExportPhase.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

// The sheet shown while one sequence export runs and until its outcome has
// been seen. Everything it shows follows the export's job; its buttons call
// the editor model. It cannot be dismissed by the user: Escape presses Cancel
// while the export runs and is otherwise ignored, the window's close button
// does nothing, and the sheet closes itself once the model clears its job. A
// quit ends it as any dialog (done()), which its close refusal does not hold.
class ExportSheet : public QDialog {
    Q_OBJECT
public:
    // What the sheet shows for one phase.
    struct Content {
        QString symbol;
        QColor color;
        QString title;
        QString detail;
        bool hasProgress = false;
        double progress = 0;
        // In order, the last one the default (or the cancel button).
        QStringList buttons;
    };

    static constexpr int width = 420;
    static constexpr int detailLines = 4;

    static Content content(const ExportPhase& phase, const QString& fileName);

    ExportSheet(const EditorModel::OpenExport& job, EditorModel* model, QWidget* parent = nullptr);

    const EditorModel::OpenExport& job() const { return m_job; }
    QString titleText() const;
    QString detailText() const;
    bool progressShown() const;
    int progressValue() const;
    // The visible buttons' texts, in order.
    QStringList buttonTexts() const;
    // Presses the visible button with that text; false when there is none.
    bool press(const QString& text);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPhase(const ExportPhase& phase);
    void modelJobChanged();

    EditorModel::OpenExport m_job;
    QPointer<EditorModel> m_model;
    ExportPhase m_phase;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_detail;
    QProgressBar* m_progress;
    QList<QPushButton*> m_buttons;
    bool m_closing = false;
};
