// Starts a long `sleep` through the child-process runner, prints its process
// id once it runs and waits; the tests kill this program to see the child go
// with it.
#include "kit/ChildProcess.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ChildProcess sleeper(QStringLiteral("sleep"), {QStringLiteral("600")});
    sleeper.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&sleeper, &poll] {
        if (sleeper.processId() <= 0)
            return;
        poll.stop();
        std::printf("%lld\n", static_cast<long long>(sleeper.processId()));
        std::fflush(stdout);
    });
    poll.start(10);
    return app.exec();
}
