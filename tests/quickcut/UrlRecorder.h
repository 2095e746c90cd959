#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the place of the browser and the file manager in tests: records every
// address the application asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};
