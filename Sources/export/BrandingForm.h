#pragma once

#include <QWidget>

class BrandingStore;
class LogoThumbnail;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The controls of the user's branding, five rows bound to the one store:
// every change is saved at once and seen by every other form and overlay.
class BrandingForm : public QWidget {
    Q_OBJECT
public:
    explicit BrandingForm(BrandingStore* store, QWidget* parent = nullptr);

    // The choices of the "Show" row: label and final seconds.
    static QList<QPair<QString, double>> showChoices();

private:
    void showBranding();
    void showLogo();
    void removeLogo();

    BrandingStore* m_store;
    QCheckBox* m_enabled;
    QLineEdit* m_name;
    LogoThumbnail* m_thumbnail;
    QPushButton* m_choose;
    QPushButton* m_remove;
    QComboBox* m_position;
    QComboBox* m_show;
};
