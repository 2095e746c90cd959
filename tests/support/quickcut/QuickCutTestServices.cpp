#include "QuickCutTestServices.h"

#include "kit/CensorSettings.h"
#include "kit/FileRevealer.h"
#include "kit/Preferences.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

QuickCutTestServices::QuickCutTestServices(Preferences& preferences, const QString& libraryRoot)
    : m_library(libraryRoot), m_branding(m_library.store().root())
{
    m_exporter.setCensorListSource([&preferences] { return CensorSettings::list(preferences); });
}

QuickCutServices QuickCutTestServices::services()
{
    QuickCutServices services;
    services.library = &m_library;
    services.exporter = &m_exporter;
    services.branding = &m_branding;
    services.decorations = &m_decorations;
    services.setLastSavedPath = [this](const QString& path) { lastSavedPath = path; };
    services.reportOrphanedFailure = [this](const QString& message) { orphanedFailures.append(message); };
    services.addToEditor = [this](const MediaClip& clip, double inPoint, double outPoint,
                                  const std::optional<Reframe>& reframe, const std::optional<CaptionStyle>& captions,
                                  const std::optional<Headline>& headline) {
        sentToEditor.append({clip, inPoint, outPoint, reframe, captions, headline});
    };
    // The desktop's own clipboard, file manager and browser, as the application hands them.
    services.copyText = [](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    services.revealFile = &FileRevealer::reveal;
    services.openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    return services;
}
