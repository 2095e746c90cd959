#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

// One running Snapkeel per user. A second start hands its files and the
// action it was asked for (by a desktop-entry action) to the running instance
// over a local socket that only the same user can reach, then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Action { open, quickCut, addToEditor, preview };

    struct Request {
        Action action = Action::open;
        QStringList files; // absolute paths
        bool operator==(const Request&) const = default;
    };

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening; false when another instance already listens.
    bool listen();
    // Hands a request to the running instance; true when one took it.
    bool sendToRunning(const Request& request, int timeoutMs = 3000) const;

    // The request a command line asks for: "--quick-cut", "--add-to-editor"
    // or "--preview" choose the action; the other arguments are files (paths
    // or file URLs), made absolute against the given folder.
    static Request parseArguments(const QStringList& arguments, const QString& workingDirectory);
    static QString defaultServerName();

    static QByteArray encode(const Request& request);
    static std::optional<Request> decode(const QByteArray& bytes);

signals:
    void requestReceived(const SingleInstance::Request& request);

private:
    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
