#include "core/export/ExportError.h"
#include "core/export/ExportFileError.h"

#include <gtest/gtest.h>

namespace {

// The texts the windows show for a failed export are kept word for word from
// the days these failures were download errors.
TEST(ExportError, UserTexts)
{
    const struct {
        ExportError error;
        ExportError::Kind kind;
        const char* text;
    } cases[] = {
        {ExportError::ffmpegNotFound(), ExportError::Kind::ffmpegNotFound, "ffmpeg not found"},
        {ExportError::ffmpegFailed(QStringLiteral("boom")), ExportError::Kind::ffmpegFailed, "boom"},
        {ExportError::nothingToExport(), ExportError::Kind::nothingToExport, "Nothing to export"},
        {ExportError::engineBusy(), ExportError::Kind::engineBusy, "Another export is running."},
        {ExportError::downloadsFolderNotFound(), ExportError::Kind::downloadsFolderNotFound,
         "Downloads directory not found"},
        {ExportFileError(QStringLiteral("Could not save “a.mp4”: disk full")), ExportError::Kind::file,
         "Could not save “a.mp4”: disk full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.text);
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

} // namespace
