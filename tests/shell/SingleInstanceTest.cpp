/*
 * Checks how SingleInstance turns command lines into requests, encodes them for transfer and
 * rejects malformed messages, then runs two instances under one name to see the second's request
 * reach the first. Names get a fresh UUID so concurrent runs never share a channel. Delivery needs
 * the first instance to serve events while the second blocks in sendToRunning, hence the worker
 * thread.
 */
#include "shell/SingleInstance.h"

#include "TestSupport.h"

#include <QUuid>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Paths resolve against the given "/work" base: "a.mp4" becomes "/work/a.mp4", "../c.mp4"
// collapses to "/c.mp4", absolute paths stay, file URLs are percent-decoded, an unknown flag is
// dropped and no arguments still means open.
TEST(SingleInstance, CommandLinesBecomeRequests)
{
    using Action = SingleInstance::Action;
    const struct {
        QStringList arguments;
        SingleInstance::Request expected;
    } cases[] = {
        {{}, {Action::open, {}}},
        {{QStringLiteral("a.mp4"), QStringLiteral("/x/b.mov")}, {Action::open, {QStringLiteral("/work/a.mp4"), QStringLiteral("/x/b.mov")}}},
        {{QStringLiteral("--quick-cut"), QStringLiteral("../c.mp4")}, {Action::quickCut, {QStringLiteral("/c.mp4")}}},
        {{QStringLiteral("--add-to-editor"), QStringLiteral("file:///tmp/my%20clip.mp4")},
         {Action::addToEditor, {QStringLiteral("/tmp/my clip.mp4")}}},
        {{QStringLiteral("--preview"), QStringLiteral("--unknown"), QStringLiteral("d.mp3")},
         {Action::preview, {QStringLiteral("/work/d.mp3")}}},
    };
    // The joined arguments name the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::parseArguments(c.arguments, QStringLiteral("/work")), c.expected)
            << c.arguments.join(QLatin1Char(' ')).toStdString();
}

TEST(SingleInstance, MessagesAreCheckedBeforeUse)
{
    // The space and quote in the path test that encoding escapes them and decoding restores the
    // exact request.
    const SingleInstance::Request request{SingleInstance::Action::preview, {QStringLiteral("/a b/c\"d.mp4")}};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(request)), request);
    // Each input lacks something decode requires: parseable JSON, an object, a known action,
    // absolute paths or string file entries.
    for (const char* bad : {"", "garbage", "{}", "{\"action\":\"rm\",\"files\":[]}",
                            "{\"action\":\"open\",\"files\":[\"relative.mp4\"]}",
                            "{\"action\":\"open\",\"files\":[3]}", "[1,2]"})
        EXPECT_FALSE(SingleInstance::decode(bad).has_value()) << bad;
}

TEST(SingleInstance, SecondStartHandsItsRequestToTheFirst)
{
    const QString name = QStringLiteral("snapkeel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    std::optional<SingleInstance::Request> received;
    QObject::connect(&first, &SingleInstance::requestReceived,
                     [&received](const SingleInstance::Request& request) { received = request; });

    SingleInstance second(name);
    // The name is already held by the first instance, so listening must fail here.
    EXPECT_FALSE(second.listen()) << "only one instance may listen";
    const SingleInstance::Request request{SingleInstance::Action::quickCut, {QStringLiteral("/tmp/x.mp4")}};
    // The sender blocks, so it runs on a thread while this one serves.
    bool delivered = false;
    std::thread sender([&] { delivered = second.sendToRunning(request); });
    // The main thread keeps polling, which lets the first instance accept the connection; join
    // afterwards makes the sender's write to delivered visible.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return received.has_value(); }, 10000));
    sender.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(*received, request);
}

TEST(SingleInstance, NobodyListeningMeansStartUp)
{
    SingleInstance lonely(QStringLiteral("snapkeel-test-") + QUuid::createUuid().toString(QUuid::Id128));
    // With no listener the send fails within its 300 timeout rather than hanging.
    EXPECT_FALSE(lonely.sendToRunning({}, 300));
}

} // namespace
