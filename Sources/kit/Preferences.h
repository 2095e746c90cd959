#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The user's stored settings, under the same dotted key names everywhere.
// One object, owned by the coordinator and handed to every window, so a change
// made in one window reaches all the others at once through changed().
// Composite values are stored as JSON text.
class Preferences : public QObject {
    Q_OBJECT
public:
    // Key names.
    static inline const QString captionsStyle = QStringLiteral("captions.style");
    static inline const QString captionsLanguage = QStringLiteral("captions.language");
    static inline const QString captionsAutomatic = QStringLiteral("captions.automatic");
    static inline const QString censorExtra = QStringLiteral("censor.extra");
    static inline const QString censorAllowed = QStringLiteral("censor.allowed");
    static inline const QString quickCutPrecise = QStringLiteral("quickCut.precise");
    static inline const QString quickCutCanvas = QStringLiteral("quickCut.canvas");
    static inline const QString quickCutStyle = QStringLiteral("quickCut.style");
    static inline const QString quickCutFaceFraction = QStringLiteral("quickCut.faceFraction");
    static inline const QString quickCutFaceOnTop = QStringLiteral("quickCut.faceOnTop");
    static inline const QString quickCutLastSavedLayout = QStringLiteral("quickCut.lastSavedLayout");
    static inline const QString viewerShowSafeArea = QStringLiteral("viewer.showSafeArea");
    static inline const QString downloaderLastChecked = QStringLiteral("downloaderLastChecked");
    // Finished movies kept out of their folder whose message was never answered.
    static inline const QString exportUnseenKeptMovies = QStringLiteral("export.unseenKeptMovies");
    static inline const QString releaseServiceAddress = QStringLiteral("downloader.releaseService");

    // The user's own settings file.
    explicit Preferences(QObject* parent = nullptr);
    // A settings file at the given path.
    explicit Preferences(const QString& filePath, QObject* parent = nullptr);
    // Settings that read and write no file: every key reads as its fixed
    // value or as absent and a store is dropped, so a run leaves the user's
    // settings as they were.
    static Preferences* unstored(const QVariantHash& fixed = {}, QObject* parent = nullptr);
    ~Preferences() override;

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;
    // Stores the value when it differs from the stored one, then tells observers.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    QString text(const QString& key, const QString& defaultValue = QString()) const;
    bool flag(const QString& key, bool defaultValue = false) const;
    double number(const QString& key, double defaultValue = 0) const;

signals:
    void changed(const QString& key);

private:
    explicit Preferences(std::unique_ptr<QSettings> settings, QObject* parent);

    // None when unstored.
    std::unique_ptr<QSettings> m_settings;
    QVariantHash m_fixed;
};
