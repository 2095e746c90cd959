#include "shell/PopoverModel.h"

#include <gtest/gtest.h>

namespace {

const QString linkA = QStringLiteral("https://example.com/watch?v=a");
const QString linkB = QStringLiteral("https://example.com/watch?v=b");

// One step of a popover's life: what the user does, then what the field holds.
struct Step {
    enum Kind { open, type, paste, start } kind;
    std::optional<QString> argument; // the clipboard (open, paste) or the typed text
    QString field;
    bool note;
    std::optional<QString> started = std::nullopt;
};

void play(const char* name, const QList<Step>& steps)
{
    PopoverModel model;
    int index = 0;
    for (const Step& step : steps) {
        std::optional<QString> started;
        switch (step.kind) {
        case Step::open: model.offerClipboardLink(step.argument); break;
        case Step::type: model.setUrlText(*step.argument); break;
        case Step::paste: model.paste(step.argument); break;
        case Step::start: started = model.start(); break;
        }
        EXPECT_EQ(model.urlText(), step.field) << name << " step " << index;
        EXPECT_EQ(model.showsClipboardNote(), step.note) << name << " step " << index;
        EXPECT_EQ(started, step.started) << name << " step " << index;
        ++index;
    }
}

TEST(PopoverModel, ClipboardOfferRules)
{
    play("a link with a line break is offered trimmed", {{Step::open, linkA + "\n", linkA, true}});
    play("an edit hides the note and stops later offers",
         {{Step::open, linkA, linkA, true}, {Step::type, linkA + "x", linkA + "x", false},
          {Step::open, linkB, linkA + "x", false}});
    play("a cleared field is offered again",
         {{Step::open, linkA, linkA, true}, {Step::type, QString(), QString(), false}, {Step::open, linkA, linkA, true}});
    play("the link started last is not offered again",
         {{Step::open, linkA, linkA, true},
          {Step::start, std::nullopt, QString(), false, linkA},
          {Step::open, linkA, QString(), false},
          {Step::open, linkB, linkB, true}});
    play("an offer not started is replaced by a newer one",
         {{Step::open, linkA, linkA, true}, {Step::open, linkB, linkB, true}});
    play("no text on the clipboard changes nothing",
         {{Step::open, std::nullopt, QString(), false}, {Step::paste, std::nullopt, QString(), false}});
    play("the paste button takes any text, without a note",
         {{Step::paste, QStringLiteral("  not a link\n"), QStringLiteral("not a link"), false},
          {Step::open, linkA, QStringLiteral("not a link"), false}});
    play("typed text is never overwritten", {{Step::type, QStringLiteral("my"), QStringLiteral("my"), false},
                                             {Step::open, linkA, QStringLiteral("my"), false}});
    for (const QString& bad : {QStringLiteral("https://"), QStringLiteral("https://a b.com"),
                               QStringLiteral("https://a\tb.com"), QStringLiteral("HTTPS://example.com"),
                               QStringLiteral("ftp://example.com/x"), QStringLiteral("hello")})
        play("not a web link", {{Step::open, bad, QString(), false}});
}

TEST(PopoverModel, StartNeedsMoreThanBlanks)
{
    const struct {
        QString field;
        bool enabled;
        std::optional<QString> started;
    } cases[] = {
        {QString(), false, std::nullopt},
        {QStringLiteral("   \t "), false, std::nullopt},
        {QStringLiteral("\n\n"), true, std::nullopt},
        {QStringLiteral("  some words "), true, QStringLiteral("some words")},
        {QStringLiteral(" https://x.com/v \n"), true, QStringLiteral("https://x.com/v")},
    };
    for (const auto& c : cases) {
        PopoverModel model;
        model.setUrlText(c.field);
        EXPECT_EQ(model.canStart(), c.enabled) << c.field.toStdString();
        EXPECT_EQ(model.start(), c.started) << c.field.toStdString();
        EXPECT_EQ(model.urlText().isEmpty(), c.started.has_value() || c.field.isEmpty()) << c.field.toStdString();
    }
}

TEST(PopoverModel, FormatStaysAfterAStart)
{
    PopoverModel model;
    model.setFormat(OutputFormat::mp3);
    model.setUrlText(linkA);
    model.start();
    EXPECT_EQ(model.format(), OutputFormat::mp3);
}

MediaClip clip(const QString& title, double duration, MediaKind kind)
{
    MediaClip c;
    c.id = QUuid::createUuid();
    c.title = title;
    c.duration = duration;
    c.kind = kind;
    return c;
}

TEST(PopoverModel, RecentListAndRowTexts)
{
    QList<MediaClip> clips;
    for (int i = 0; i < 7; ++i)
        clips.append(clip(QString::number(i), 10, MediaKind::video));
    const struct {
        qsizetype count;
        QStringList expected;
    } cases[] = {{0, {}}, {2, {"1", "0"}}, {7, {"6", "5", "4", "3"}}};
    for (const auto& c : cases) {
        QStringList titles;
        for (const MediaClip& m : PopoverModel::recent(clips.first(c.count)))
            titles << m.title;
        EXPECT_EQ(titles, c.expected) << c.count;
    }

    EXPECT_EQ(PopoverModel::recentSubtitle(clip("a", 65, MediaKind::video)), QStringLiteral("1:05 \u00B7 Video"));
    EXPECT_EQ(PopoverModel::recentSubtitle(clip("b", 42.4, MediaKind::audio)), QStringLiteral("0:42 \u00B7 Audio"));
    EXPECT_EQ(PopoverModel::sequenceCountText(0), QString());
    EXPECT_EQ(PopoverModel::sequenceCountText(1), QStringLiteral("1 in sequence"));
}

TEST(PopoverModel, AgeWarningOnlyForAStaleKnownVersion)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    const struct {
        bool stale;
        std::optional<QString> version;
        std::optional<QString> expected;
    } cases[] = {
        {true, QStringLiteral("2024.03.10"), QStringLiteral("83 days old. Video sites may refuse it.")},
        {false, QStringLiteral("2024.03.10"), std::nullopt},
        {true, std::nullopt, std::nullopt},
        {true, QStringLiteral("nightly"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopoverModel::ageWarning(c.stale, c.version, now), c.expected) << c.version.value_or("none").toStdString();
}

} // namespace
