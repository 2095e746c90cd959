#pragma once

// The downloader's release service on 127.0.0.1: the latest-release record,
// its checksum list and the Linux build, as the keeper of the downloader
// fetches them.

#include "LocalHttpServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct ReleaseService {
    LocalHttpServer server;
    QString version;
    QByteArray build;

    // Publishes a release whose checksum list (unless left out) holds the
    // build's true SHA-256.
    void publish(const QString& releaseVersion, const QByteArray& buildBytes, bool withChecksums = true);

    QJsonObject asset(const QString& name, const QString& path) const;
    void serveRecord(const QByteArray& json, int status = 200);
    void serveSums(const QByteArray& sums);
    void serveBody(const QString& path, const QByteArray& body, int status = 200);

    int requestsFor(const QString& path) const { return server.requests().count(path); }
    // Requests for the build or the checksum list.
    int downloadRequests() const;

    static QByteArray sha256(const QByteArray& bytes);
};
