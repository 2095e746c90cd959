// The library index, "library.json", read record by record as the store reads
// it: whatever records are accepted are written back and read again, and come
// back the same, so one save never turns a good index into a damaged one.
#include "FuzzSupport.h"

#include "core/library/LibraryStore.h"
#include "core/library/StoredClip.h"

#include <QJsonArray>

namespace {

QList<StoredClip> readRecords(const QJsonArray& records)
{
    QList<StoredClip> clips;
    for (const QJsonValue& record : records) {
        QString problem;
        if (const auto clip = StoredClip::fromJson(record, &problem))
            clips.append(*clip);
        else
            FUZZ_CHECK(!problem.isEmpty());
    }
    return clips;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    // A date on its own, as the index writes and reads it.
    if (const auto date = parseIndexDate(QString::fromUtf8(bytes))) {
        const auto back = parseIndexDate(indexDateText(*date));
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == *date);
    }

    const auto document = fuzzJson(bytes);
    if (!document || !document->isArray())
        return 0;
    const QList<StoredClip> clips = readRecords(document->array());

    const QByteArray saved = LibraryStore::encode(clips);
    const auto reread = fuzzJson(saved);
    FUZZ_CHECK(reread && reread->isArray());
    FUZZ_CHECK(reread->array().size() == clips.size());
    const QList<StoredClip> again = readRecords(reread->array());
    FUZZ_CHECK(again == clips);
    FUZZ_CHECK(LibraryStore::encode(again) == saved);
    return 0;
}
