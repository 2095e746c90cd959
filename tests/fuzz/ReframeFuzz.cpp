// Reframe records (stored with a timeline clip, and as the last vertical
// layout): refused, or read into a framing that is written back and read again
// the same, and whose layout on any source keeps every crop inside the
// picture and every panel inside the frame.
#include "FuzzSupport.h"

#include "core/reframe/LayoutPlan.h"
#include "core/reframe/Reframe.h"
#include "core/reframe/ReframeFilter.h"
#include "core/reframe/SavedLayout.h"

namespace {

void checkInside(const PixelRect& rect, qint64 width, qint64 height)
{
    FUZZ_CHECK(rect.width > 0 && rect.height > 0);
    FUZZ_CHECK(rect.x >= 0 && rect.y >= 0);
    FUZZ_CHECK(rect.x + rect.width <= width && rect.y + rect.height <= height);
}

void checkLayouts(const Reframe& reframe)
{
    // Sources of every shape, small to large, even and odd sides.
    static const int sizes[][2] = {{1, 1}, {1, 720}, {720, 1}, {2, 2}, {3, 5}, {640, 360}, {1920, 1080}, {1080, 1920},
                                   {4096, 17}, {17, 4096}};
    for (const auto& size : sizes) {
        for (const CanvasShape canvas : CanvasShapes::allCases()) {
            const LayoutPlan plan = LayoutPlan::make(reframe.on(canvas), size[0], size[1]);
            FUZZ_CHECK(plan.outputWidth > 0 && plan.outputHeight > 0);
            for (const LayoutPlan::Panel& panel : plan.panels) {
                checkInside(panel.crop, size[0], size[1]);
                checkInside(panel.destination, plan.outputWidth, plan.outputHeight);
            }
            if (plan.blurredBackdrop)
                checkInside(*plan.blurredBackdrop, size[0], size[1]);
            ReframeFilter::chain(plan, QStringLiteral("0:v"), QStringLiteral("framed"), QStringLiteral("rf"));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document = fuzzJson(fuzzBytes(data, size));
    if (!document || !document->isObject())
        return 0;
    const QJsonObject object = document->object();

    if (const auto reframe = Reframe::fromJson(object)) {
        const QJsonObject saved = reframe->toJson();
        const auto back = Reframe::fromJson(saved);
        FUZZ_CHECK(back && *back == *reframe);
        FUZZ_CHECK(back->toJson() == saved);
        checkLayouts(*reframe);
    }

    if (const auto layout = SavedLayout::fromJson(object)) {
        const QJsonObject saved = layout->toJson();
        const auto back = SavedLayout::fromJson(saved);
        FUZZ_CHECK(back && *back == *layout);
        const Reframe applied = layout->boxes(Reframe{});
        FUZZ_CHECK(applied.fill == layout->reframe.fill && applied.face == layout->reframe.face);
        layout->suits(UnitRect{0.4, 0.4, 0.2, 0.2}, 1920, 1080);
        checkLayouts(applied);
    }
    return 0;
}
