/*
 * Checks the cache that remembers, for each ffmpeg build, which hardware encoder was found to
 * work, or that none did. buildIdentity reduces ffmpeg's version output to a key, remember writes
 * an answer for a key into the cache file's bytes and returns the new bytes, and recall reads an
 * answer back. The tests pass the bytes returned by one remember call into the next.
 */
#include "core/export/EncoderProbeCache.h"

#include <gtest/gtest.h>

namespace {

// Nothing remembered, or the remembered answer (which may be: no encoder).
using Recalled = std::optional<std::optional<HardwareEncoder>>;
// An engaged outer value holding an empty inner one means an answer was remembered, and that
// answer is that no encoder works.
const Recalled rememberedNone{std::in_place};

// This is ffmpeg's version output in its usual form: a version line, a compiler line, a
// configuration line and library versions.
const QByteArray version = "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
                           "built with gcc 12 (Debian 12.2.0-14)\n"
                           "configuration: --prefix=/usr --enable-nvenc --enable-vaapi\n"
                           "libavutil      57. 28.100 / 57. 28.100\n";

// Looks the encoder up by name among the hardware candidates, so the tests use one the program
// really offers; it returns std::nullopt if the name is not listed.
std::optional<HardwareEncoder> candidate(const QString& name)
{
    for (const HardwareEncoder& encoder : VideoEncoder::hardwareCandidates())
        if (encoder.name == name)
            return encoder;
    return std::nullopt;
}

TEST(EncoderProbeCache, ABuildIsItsVersionAndConfiguration)
{
    const QString build = EncoderProbeCache::buildIdentity(version);
    EXPECT_FALSE(build.isEmpty());
    // The identity follows only the version and configuration lines. A changed compiler or changed
    // library versions keep it; a changed or dropped version or configuration gives another
    // identity, which is still non-empty.
    const struct {
        const char* what;
        QByteArray output;
        bool same;
    } cases[] = {
        {"another compiler line", QByteArray(version).replace("gcc 12", "gcc 13"), true},
        {"other library versions", QByteArray(version).replace("57. 28.100", "57. 29.100"), true},
        {"another version", QByteArray(version).replace("5.1.6-0+deb12u1", "5.1.7"), false},
        {"another configuration", QByteArray(version).replace(" --enable-vaapi", ""), false},
        {"no configuration line", "ffmpeg version 5.1.6-0+deb12u1\n", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QString other = EncoderProbeCache::buildIdentity(each.output);
        EXPECT_FALSE(other.isEmpty());
        EXPECT_EQ(other == build, each.same);
    }
    // Output that names no version names no build.
    EXPECT_TRUE(EncoderProbeCache::buildIdentity("").isEmpty());
    EXPECT_TRUE(EncoderProbeCache::buildIdentity("sh: ffmpeg: not found\n").isEmpty());
}

TEST(EncoderProbeCache, EachBuildKeepsItsOwnAnswer)
{
    const std::optional<HardwareEncoder> nvenc = candidate(QStringLiteral("h264_nvenc"));
    ASSERT_TRUE(nvenc);
    QByteArray file = EncoderProbeCache::remember({}, QStringLiteral("a"), std::nullopt);
    file = EncoderProbeCache::remember(file, QStringLiteral("b"), nvenc);

    EXPECT_EQ(EncoderProbeCache::recall(file, QStringLiteral("a")), rememberedNone) << "no encoder works";
    const auto found = EncoderProbeCache::recall(file, QStringLiteral("b"));
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(**found, *nvenc);
    // An unknown build and an empty build name both recall nothing, which is different from having
    // remembered that no encoder works.
    EXPECT_FALSE(EncoderProbeCache::recall(file, QStringLiteral("c")));
    EXPECT_FALSE(EncoderProbeCache::recall(file, QString()));

    // A new answer for a build replaces its old one only.
    file = EncoderProbeCache::remember(file, QStringLiteral("a"), nvenc);
    EXPECT_EQ(EncoderProbeCache::recall(file, QStringLiteral("a")), Recalled(nvenc));
    EXPECT_EQ(EncoderProbeCache::recall(file, QStringLiteral("b")), Recalled(nvenc));
}

TEST(EncoderProbeCache, ADamagedOrStrangeFileRemembersNothing)
{
    // Each file fails in a different way: it is empty, is not JSON, is not an object, has a build
    // entry that is not an object, has an encoder that is not a string, or names an encoder that
    // no candidate has.
    const QByteArray files[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"builds": {"a": "h264_nvenc"}})",
        R"({"builds": {"a": {"encoder": 5}}})",
        R"({"builds": {"a": {"encoder": "h264_unheard_of"}}})",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(EncoderProbeCache::recall(file, QStringLiteral("a")));
        // And it is replaced by a sound one.
        const QByteArray mended = EncoderProbeCache::remember(file, QStringLiteral("a"), std::nullopt);
        EXPECT_EQ(EncoderProbeCache::recall(mended, QStringLiteral("a")), rememberedNone);
    }
}

} // namespace
