/*
 * Tests Branding, the branding record read from and written to JSON, and the helpers it carries.
 * Absent and null keys fall back to the defaults. A value of the wrong type, or an unknown
 * position, rejects the whole record. A logo file name that is not in the stored form is dropped
 * while the rest of the record is kept. The remaining tests cover sorted, pretty-printed output,
 * position raw values, the text and activity predicates, and the time the branding starts.
 */
#include "core/branding/Branding.h"

#include "core/captions/RecordReadError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Branding read(const char* json)
{
    // fromFileData is the path that throws RecordReadError, which the unreadable-record test
    // relies on.
    return Branding::fromFileData(QByteArray(json));
}

} // namespace

TEST(Branding, EmptyObjectAndNullKeysReadAsTheDefaults)
{
    // The defaults are disabled, no text, no logo, bottom centre, and the final 4 seconds. The
    // default constructor must equal this.
    const Branding defaults(false, QString(), std::nullopt, Branding::Position::bottomCenter, 4);
    EXPECT_EQ(read("{}"), defaults);
    EXPECT_EQ(read(R"({"isEnabled": null, "text": null, "logoFileName": null, "position": null,
                      "finalSeconds": null})"),
              defaults);
    EXPECT_EQ(Branding(), defaults);
}

TEST(Branding, ReadsEveryKeyAndIgnoresUnknownOnes)
{
    const Branding branding = read(R"({"isEnabled": true, "text": " @me\n", "logoFileName": "logo-0A1B2C3D.png",
                                       "position": "topTrailing", "finalSeconds": 6.5, "colour": "red"})");
    EXPECT_EQ(branding, Branding(true, QStringLiteral(" @me\n"), QStringLiteral("logo-0A1B2C3D.png"),
                                 Branding::Position::topTrailing, 6.5));
}

TEST(Branding, AWrongTypeOrUnknownPositionMakesTheWholeRecordUnreadable)
{
    // The last two entries, a JSON array and bytes that are not JSON, fail the same way as a bad
    // key, since neither is a readable object. A logoFileName of the wrong type (true) throws,
    // while a string in the wrong form is only dropped.
    for (const char* json : {R"({"isEnabled": "yes"})", R"({"text": 3})", R"({"logoFileName": true})",
                             R"({"position": "topCenter", "text": "@me"})", R"({"position": 2})",
                             R"({"finalSeconds": "4"})", "[]", "not json"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(read(json), RecordReadError);
    }
}

TEST(Branding, OnlyALogoNameInTheStoredFormIsRead)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // Accepted: logo-, eight digits or upper-case letters, then .png. A directory part, lower
    // case, seven characters, a trailing newline, another extension or an empty string all leave
    // logoFileName unset.
    for (const Case& c : {Case{"logo-0A1B2C3D.png", true}, Case{"logo-12345678.png", true},
                          Case{"../x", false}, Case{"../logo-0A1B2C3D.png", false},
                          Case{"sub/logo-0A1B2C3D.png", false}, Case{"/etc/passwd", false},
                          Case{"logo-0a1b2c3d.png", false}, Case{"logo-0A1B2C3.png", false},
                          Case{"logo-0A1B2C3D.png\n", false}, Case{"logo-0A1B2C3D.jpg", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        QJsonObject object{{QStringLiteral("logoFileName"), QString::fromUtf8(c.name)},
                           {QStringLiteral("text"), QStringLiteral("@me")}};
        const Branding branding = Branding::fromJson(object);
        EXPECT_EQ(branding.logoFileName.has_value(), c.accepted);
        EXPECT_EQ(branding.text, QStringLiteral("@me")); // the rest of the record still reads
        EXPECT_EQ(Branding::isStoredLogoFileName(QString::fromUtf8(c.name)), c.accepted);
    }
}

TEST(Branding, WritesItsKeysSortedAndTheLogoNameOnlyWhenSet)
{
    const Branding without(true, QStringLiteral("@me"), std::nullopt, Branding::Position::center, 0);
    const QJsonObject object = without.toJson();
    // With no logo the key is not written at all, not even as null. Position is written as its raw
    // value.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("finalSeconds"), QStringLiteral("isEnabled"),
                                          QStringLiteral("position"), QStringLiteral("text")}));
    EXPECT_EQ(object.value(QStringLiteral("position")).toString(), QStringLiteral("center"));

    Branding with = without;
    with.logoFileName = QStringLiteral("logo-ABCDEF01.png");
    EXPECT_TRUE(with.toJson().contains(QStringLiteral("logoFileName")));
    const QByteArray data = with.toFileData();
    // The four-space indent before the first key shows the file data is indented JSON. The next
    // check confirms the keys appear in sorted order in the bytes as well.
    EXPECT_TRUE(data.contains("\n    \"finalSeconds\"")) << data.toStdString(); // pretty-printed
    EXPECT_LT(data.indexOf("finalSeconds"), data.indexOf("isEnabled"));
    EXPECT_EQ(Branding::fromFileData(data), with);
}

TEST(Branding, EveryPositionRoundTripsThroughItsRawValue)
{
    // Six positions, each restored through toJson and fromJson. Raw values are case-sensitive, so
    // a capitalised name reads as no position.
    EXPECT_EQ(BrandingPositions::allCases().size(), 6);
    for (const Branding::Position position : BrandingPositions::allCases()) {
        Branding branding;
        branding.position = position;
        EXPECT_EQ(Branding::fromJson(branding.toJson()).position, position);
    }
    EXPECT_EQ(BrandingPositions::rawValue(Branding::Position::bottomTrailing), QStringLiteral("bottomTrailing"));
    EXPECT_FALSE(BrandingPositions::fromRawValue(QStringLiteral("BottomTrailing")));
}

TEST(Branding, TextAndActivity)
{
    // Text made only of white space counts as no text. Without a logo there is then no content,
    // and the record is inactive even though it is enabled.
    Branding branding(true, QStringLiteral(" \n\t "), std::nullopt, Branding::Position::bottomCenter, 4);
    EXPECT_FALSE(branding.hasText());
    EXPECT_FALSE(branding.hasContent());
    EXPECT_FALSE(branding.isActive());

    branding.logoFileName = QStringLiteral("logo-ABCDEF01.png");
    EXPECT_TRUE(branding.isActive());

    // Content alone is not enough: a disabled record with a name is still inactive. trimmedText
    // strips white space at both ends.
    branding = Branding(false, QStringLiteral("  @me \n"), std::nullopt, Branding::Position::bottomCenter, 4);
    EXPECT_EQ(branding.trimmedText(), QStringLiteral("@me"));
    EXPECT_TRUE(branding.hasContent());
    EXPECT_FALSE(branding.isActive());
}

TEST(Branding, StartTime)
{
    struct Case {
        double finalSeconds;
        double duration;
        double start;
    };
    // The start is the duration minus the final seconds, so 30 − 4 = 26 and 12.5 − 3 = 9.5. It is
    // 0 when the duration does not exceed the final seconds, when the final seconds are zero or
    // negative, or when the duration is NaN.
    for (const Case& c : {Case{4, 30, 26}, Case{4, 3, 0}, Case{4, 4, 0}, Case{0, 30, 0}, Case{-1, 30, 0},
                          Case{3, 12.5, 9.5}, Case{4, std::numeric_limits<double>::quiet_NaN(), 0}}) {
        Branding branding;
        branding.finalSeconds = c.finalSeconds;
        EXPECT_EQ(branding.startTime(c.duration), c.start) << c.finalSeconds << " of " << c.duration;
    }
}
