/*
 * Lets a second start of the program pass its request to the one already running, over a per-user
 * local socket. parseArguments turns a command line into a Request, encode writes it as one line
 * of compact JSON, and sendToRunning sends that line and waits for an "ok" reply. On the receiving
 * side, listen serves the socket, decode checks each line, and every accepted request is emitted
 * as requestReceived. listen must succeed before any sendToRunning from another process can be
 * answered.
 */
#include "shell/SingleInstance.h"

#include "core/log/DebugLog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <unistd.h>

namespace {

// The names are the wire form of each action; actionFromName inverts this table, so both must
// change together.
const char* actionName(SingleInstance::Action action)
{
    switch (action) {
    case SingleInstance::Action::open: return "open";
    case SingleInstance::Action::quickCut: return "quickCut";
    case SingleInstance::Action::addToEditor: return "addToEditor";
    case SingleInstance::Action::preview: return "preview";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "open";
}

std::optional<SingleInstance::Action> actionFromName(const QString& name)
{
    // Tries every action in turn; an unknown or misspelt name gives nullopt, and decode then
    // refuses the whole message.
    for (SingleInstance::Action action : {SingleInstance::Action::open, SingleInstance::Action::quickCut,
                                          SingleInstance::Action::addToEditor, SingleInstance::Action::preview})
        if (name == QLatin1String(actionName(action)))
            return action;
    return std::nullopt;
}

// A cap of 4 MiB on one message line; a client that sends more without a newline is cut off.
constexpr qint64 maximumMessageBytes = 4 * 1024 * 1024;

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    // Keyed on the user id, so each user on a machine gets a socket name and an instance of their
    // own.
    return QStringLiteral("snapkeel-%1").arg(::getuid());
}

bool SingleInstance::listen()
{
    {
        // A live instance accepts within 500 ms; only when none does is this one allowed to take
        // over the name.
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(500))
            return false; // another instance answers
    }
    // Nobody answered: a socket file left by a crashed instance is stale.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    // Restricts the socket to the user who owns the process.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        debugLog(QStringLiteral("Single-instance socket failed: ") + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Waits for the newline that ends a message, since a request can arrive over
                // several reads.
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > maximumMessageBytes)
                        socket->abort();
                    return;
                }
                const std::optional<Request> request = decode(socket->readLine(maximumMessageBytes));
                // The reply is written and flushed before the signal is emitted, so the sender's
                // wait ends without waiting on whatever the slots do.
                socket->write(request ? "ok\n" : "refused\n");
                socket->flush();
                socket->disconnectFromServer();
                if (request)
                    emit requestReceived(*request);
            });
        }
    });
    return true;
}

bool SingleInstance::sendToRunning(const Request& request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // The timeout applies to the connection and to the reply separately, so the whole exchange can
    // take up to twice timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(request));
    socket.flush();
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    // Only an exact "ok" line counts as accepted; a "refused" reply or any other text gives false.
    return socket.readLine().trimmed() == "ok";
}

SingleInstance::Request SingleInstance::parseArguments(const QStringList& arguments, const QString& workingDirectory)
{
    Request request;
    const QDir base(workingDirectory);
    for (const QString& argument : arguments) {
        // Flags can appear anywhere and the last one wins; any other argument starting with "--"
        // and any empty argument are dropped.
        if (argument == QLatin1String("--quick-cut"))
            request.action = Action::quickCut;
        else if (argument == QLatin1String("--add-to-editor"))
            request.action = Action::addToEditor;
        else if (argument == QLatin1String("--preview"))
            request.action = Action::preview;
        else if (argument.startsWith(QLatin1String("file:")))
            request.files << QUrl(argument).toLocalFile();
        else if (!argument.startsWith(QLatin1String("--")) && !argument.isEmpty())
            request.files << QDir::cleanPath(base.absoluteFilePath(argument));
    }
    // For example, "clips/../a.mp4" with the working folder "/home/u" becomes "/home/u/a.mp4"; a
    // file: URL becomes its local path, without being cleaned.
    return request;
}

QByteArray SingleInstance::encode(const Request& request)
{
    QJsonObject object;
    object.insert(QStringLiteral("action"), QString::fromLatin1(actionName(request.action)));
    object.insert(QStringLiteral("files"), QJsonArray::fromStringList(request.files));
    // Compact JSON holds no raw newline, so the appended one is the only line end, and it is what
    // the server's canReadLine waits for.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Request> SingleInstance::decode(const QByteArray& bytes)
{
    // Trimming removes the line end before parsing; anything that is not a JSON object is refused.
    const QJsonDocument document = QJsonDocument::fromJson(bytes.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<Action> action = actionFromName(object.value(QStringLiteral("action")).toString());
    if (!action || !object.value(QStringLiteral("files")).isArray())
        return std::nullopt;
    Request request;
    request.action = *action;
    for (const QJsonValue& file : object.value(QStringLiteral("files")).toArray()) {
        // Only absolute paths: the running instance has its own working folder.
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        // An empty files array is accepted, which gives a request with no files.
        request.files << file.toString();
    }
    return request;
}
