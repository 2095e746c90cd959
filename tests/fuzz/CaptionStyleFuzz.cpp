// The caption style and headline records (kept in the settings and in
// projects): refused, or read into a value that is written back and read
// again the same, and whose caption line sits inside the frame.
#include "FuzzSupport.h"

#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/captions/RecordReadError.h"

#include <QJsonArray>

#include <cmath>

namespace {

void checkStyle(const QJsonValue& value)
{
    CaptionStyle style;
    try {
        style = CaptionStyle::fromJson(value);
    } catch (const RecordReadError&) {
        return;
    }
    const QJsonObject saved = style.toJson();
    const CaptionStyle back = CaptionStyle::fromJson(saved);
    FUZZ_CHECK(back == style);
    FUZZ_CHECK(back.toJson() == saved);
    for (const auto& frame : {std::pair{1920.0, 1080.0}, std::pair{1080.0, 1920.0}, std::pair{1080.0, 1080.0}}) {
        const double y = style.centerY(frame.first, frame.second);
        FUZZ_CHECK(std::isfinite(y) && y >= 0 && y <= 1);
    }
}

void checkHeadline(const QJsonValue& value)
{
    Headline headline;
    try {
        headline = Headline::fromJson(value);
    } catch (const RecordReadError&) {
        return;
    }
    const QJsonObject saved = headline.toJson();
    const Headline back = Headline::fromJson(saved);
    FUZZ_CHECK(back == headline);
    FUZZ_CHECK(back.toJson() == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document = fuzzJson(fuzzBytes(data, size));
    if (!document)
        return 0;
    // A record, or an array whose elements are tried one by one.
    QJsonArray values;
    if (document->isObject())
        values.append(document->object());
    else
        values = document->array();
    for (const QJsonValue& value : values) {
        checkStyle(value);
        checkHeadline(value);
    }
    return 0;
}
