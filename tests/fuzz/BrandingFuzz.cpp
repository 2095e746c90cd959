// The branding settings file: refused, or read into a branding that is
// written back and read again the same, whose logo name can only name a file
// inside the branding folder, and that builds the export's branding stage.
#include "FuzzSupport.h"

#include "core/branding/Branding.h"
#include "core/branding/BrandingFilter.h"
#include "core/branding/BrandingLayout.h"
#include "core/captions/RecordReadError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Branding branding;
    try {
        branding = Branding::fromFileData(fuzzBytes(data, size));
    } catch (const RecordReadError&) {
        return 0;
    }
    if (branding.logoFileName) {
        FUZZ_CHECK(Branding::isStoredLogoFileName(*branding.logoFileName));
        FUZZ_CHECK(!branding.logoFileName->contains(QLatin1Char('/')));
    }

    const QByteArray saved = branding.toFileData();
    const Branding back = Branding::fromFileData(saved);
    FUZZ_CHECK(back == branding);
    FUZZ_CHECK(back.toFileData() == saved);

    for (const double duration : {0.0, 0.5, 12.0, 7200.0}) {
        const double start = branding.startTime(duration);
        FUZZ_CHECK(start >= 0 && start <= duration);
        const BrandingLayout layout(1080, 1920);
        const QStringList chain = BrandingFilter::chain(branding, layout, QStringLiteral("v0"), QStringLiteral("v1"),
                                                        QStringLiteral("1:v"), QStringLiteral("/tmp/name.txt"),
                                                        QString(), start);
        for (const QString& statement : chain)
            FUZZ_CHECK(!statement.contains(QLatin1Char(';')));
    }
    return 0;
}
