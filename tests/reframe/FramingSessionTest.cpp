// The framing work Quick Cut and the editor share: one face search at a
// time, busy until its result has been used, and what Find Face tells.

#include "reframe/FramingSession.h"
#include "kit/ToastCenter.h"

#include "ReframeMedia.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Starts one search, tries a second while it runs, then waits. Only the first callback runs,
// exactly once, and the busy flag is still true inside it, so the spy sees one true followed by
// one false.
TEST(FramingSession, SearchesOneAtATimeAndStaysBusyUntilTheResultIsUsed)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    const QUrl file = QUrl::fromLocalFile(video.path);
    ToastCenter toasts;
    FramingSession session(&toasts);
    // Records each change of the busy flag with its new value as the first argument.
    QSignalSpy busy(&session, &FramingSession::isFindingFaceChanged);

    int found = 0;
    bool busyWhileUsed = false;
    std::optional<UnitRect> face;
    QFuture<void> search =
        session.findFace(file, 0, 3, ProcessPriority::normal, [&](const std::optional<UnitRect>& result) {
            ++found;
            face = result;
            // Sampled inside the callback: true here means the session clears its busy state only
            // after the result has been used, not when the search itself ends.
            busyWhileUsed = session.isFindingFace();
        });
    EXPECT_TRUE(session.isFindingFace());
    int refused = 0;
    // A refused search hands back a future that is already finished and never calls its callback;
    // refused staying 0 after the wait confirms that.
    EXPECT_TRUE(session.findFace(file, 0, 3, ProcessPriority::normal, [&](const auto&) { ++refused; }).isFinished())
        << "a second search while one runs does nothing";

    // Waits up to 60000 ms; by then the callback must already have run, since found is checked
    // right after.
    ASSERT_TRUE(TestSupport::waitFor(search, 60000));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(refused, 0);
    ASSERT_TRUE(face);
    // The found box's horizontal middle must lie within 0.05 of the test video's known face
    // centre.
    EXPECT_NEAR(face->midX(), video.faceCentre.x(), 0.05);
    EXPECT_TRUE(busyWhileUsed) << "whoever waits for the search's end sees what its result did";
    EXPECT_FALSE(session.isFindingFace());
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());

    // Free again: the next search runs.
    QFuture<void> next = session.findFace(file, 0, 3, ProcessPriority::side, [&](const auto&) { ++found; });
    // At side priority, after the first search has ended, the new search is accepted and found
    // reaches 2.
    ASSERT_TRUE(TestSupport::waitFor(next, 60000));
    EXPECT_EQ(found, 2);
}

// Destroying the session while its search runs must drop the result: the callback never fires,
// even after queued events are delivered.
TEST(FramingSession, GoingAwayEndsARunningSearchWithoutUsingItsResult)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    bool used = false;
    {
        // Built with null instead of a toast centre.
        FramingSession session(nullptr);
        session.findFace(QUrl::fromLocalFile(video.path), 0, 3, ProcessPriority::normal,
                         [&used](const auto&) { used = true; });
        ASSERT_TRUE(session.isFindingFace());
    }
    // Delivers any queued events, so a late callback would have run before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(used) << "the owner that asked may be gone too";
}

// A search that reads a file which never delivers (a stalled network mount,
// say): the session goes at once, and the search's programs soon after.
TEST(FramingSession, GoingAwayNeverWaitsForTheSearchsPrograms)
{
    QTemporaryDir folder;
    const QString stalled = folder.filePath(QStringLiteral("stalled.mp4"));
    // Makes a named pipe with no writer: a program that opens it to read blocks, so the search can
    // never finish by itself.
    ASSERT_EQ(mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);
    auto* session = new FramingSession(nullptr);
    bool used = false;
    session->findFace(QUrl::fromLocalFile(stalled), 0, 3, ProcessPriority::urgent, [&used](const auto&) { used = true; });
    // Waits up to 20 s until a process naming the pipe appears, so the search's program is running
    // before the session is deleted.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::processTableContains(stalled); }, 20000));
    QElapsedTimer closing;
    closing.start();
    delete session;
    // Deleting must return within 500 ms although the program is still blocked on the pipe.
    EXPECT_LT(closing.elapsed(), 500);
    // Within 3 s afterwards the program must be gone too, so ending the session also ends its
    // process.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !TestSupport::processTableContains(stalled); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(used);
}

// Each case hands a result straight to frameAnnounced, then checks both the framing given to the
// callback and the toast shown.
TEST(FramingSession, FindFaceFramesTheFaceOrSaysNoneWasFound)
{
    const QSizeF source(1280, 720);
    Reframe current;
    current.canvas = CanvasShape::portrait;
    current.style = Reframe::Style::split;
    const UnitRect face{0.6, 0.2, 0.1, 0.18};
    const struct {
        std::optional<UnitRect> face;
        std::optional<Reframe> applied;
        QString said;
    } cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("No face found. Drag the box onto the face yourself.")},
        {face, FaceFinder::framing(current, face, source), QStringLiteral("Framed the face")},
    };
    for (const auto& c : cases) {
        ToastCenter toasts;
        FramingSession session(&toasts);
        std::optional<Reframe> applied;
        // A ready result is passed in directly and no search runs, so the callback and the toast
        // happen before this returns.
        session.frameAnnounced(c.face, current, source, [&applied](const Reframe& framed) { applied = framed; });
        // With a face, the applied framing must equal FaceFinder::framing on the same inputs; with
        // none, nothing is applied.
        EXPECT_EQ(applied, c.applied) << c.said.toStdString();
        ASSERT_TRUE(toasts.current());
        EXPECT_EQ(toasts.current()->text, c.said);
    }
}

} // namespace
