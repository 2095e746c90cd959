// Serves the files of a folder on 127.0.0.1 (with Range requests), for demo
// runs that must reach "the network" without one: scripts/demo.sh starts it
// over the media the tour's link and stream point at.
//
//   LocalServeTool <folder>
//
// Prints the port on the first line of its output once it answers, then
// serves every file under the folder at "/" + its path inside the folder (a
// query is ignored) until it is stopped.
#include "LocalHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

QByteArray contentType(const QString& path)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("mp4"), "video/mp4"},
        {QStringLiteral("m4a"), "audio/mp4"},
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("m3u8"), "application/vnd.apple.mpegurl"},
        {QStringLiteral("ts"), "video/mp2t"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("json"), "application/json"},
    };
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QDir root(arguments.value(0));
    if (arguments.size() != 1 || !root.exists()) {
        std::fprintf(stderr, "usage: LocalServeTool <folder>\n");
        return 2;
    }
    LocalHttpServer server;
    if (server.port() == 0) {
        std::fprintf(stderr, "LocalServeTool: cannot listen on 127.0.0.1\n");
        return 1;
    }
    QDirIterator files(root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        server.serveFile(QLatin1Char('/') + root.relativeFilePath(path), path, contentType(path));
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return application.exec();
}
