/*
 * Reads a release record from the GitHub releases JSON, finds this build's binary and the
 * checksums asset, and looks up a file's digest in a sums listing. It also compares dotted
 * versions number by number and turns date-shaped versions into an age in days. wholeNumber and
 * dottedParts provide the version parsing that both isNewer and ageInDays use.
 */
#include "core/downloads/DownloaderRelease.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#include <limits>

namespace {

// A decimal whole number: an optional sign and ASCII digits, in range.
std::optional<qint64> wholeNumber(QStringView text)
{
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        index = 1;
    }
    // Empty text, or a sign with no digits after it, gives nothing.
    if (index == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Accumulate negatively so the most negative value still fits.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        // For example, "12" accumulates 0, -1, -12 and is negated at the end, while "-12" keeps
        // its negative value.
        value = value * 10 - digit;
    }
    if (!negative) {
        // A positive 9223372036854775808 has only a negative counterpart in qint64, so it is
        // rejected.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

QList<QStringView> dottedParts(const QString& version)
{
    QList<QStringView> parts;
    // Empty parts are skipped, so "2024..05" gives two parts, "2024" and "05".
    for (QStringView part : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        parts.append(part);
    return parts;
}

bool isAsciiHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The download address of the first asset with that name, or none.
std::optional<QString> assetURL(const QJsonArray& assets, const QString& name)
{
    // Only the first asset with that name counts. If it has no string address, the result is empty
    // even when a later asset has one.
    for (const QJsonValue& value : assets) {
        const QJsonObject asset = value.toObject();
        const QJsonValue assetName = asset.value(QStringLiteral("name"));
        if (!assetName.isString() || assetName.toString() != name)
            continue;
        const QJsonValue url = asset.value(QStringLiteral("browser_download_url"));
        if (url.isString())
            return url.toString();
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString DownloaderRelease::buildAssetName()
{
#if defined(__aarch64__)
    // The architecture being built decides which asset name is looked for.
    return linuxArmAssetName;
#else
    return linuxAssetName;
#endif
}

QString DownloaderRelease::ParseError::errorDescription() const
{
    switch (m_kind) {
    case Kind::malformed:
        return QStringLiteral("The release service's answer is not a release record.");
    case Kind::noLinuxBinary:
        return QStringLiteral("The release has no Linux build.");
    }
    return {};
}

DownloaderRelease DownloaderRelease::parse(const QByteArray& githubReleaseJSON, const QString& assetName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(githubReleaseJSON, &error);
    // A JSON syntax error and a top level that is not an object both count as malformed.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ParseError(ParseError::Kind::malformed);
    const QJsonObject record = document.object();

    const QJsonValue tag = record.value(QStringLiteral("tag_name"));
    const QJsonValue assetsValue = record.value(QStringLiteral("assets"));
    if (!tag.isString() || !assetsValue.isArray())
        throw ParseError(ParseError::Kind::malformed);
    const QJsonArray assets = assetsValue.toArray();
    // One asset that is not an object rejects the whole record, rather than being skipped.
    for (const QJsonValue& asset : assets) {
        if (!asset.isObject())
            throw ParseError(ParseError::Kind::malformed);
    }

    const std::optional<QString> binary = assetURL(assets, assetName);
    // A record with no asset of that name is its own error kind, kept apart from a malformed
    // record.
    if (!binary)
        throw ParseError(ParseError::Kind::noLinuxBinary);

    DownloaderRelease release;
    release.version = tag.toString();
    release.binaryURL = *binary;
    // The checksums asset is optional; without it checksumsURL stays empty and parsing still
    // succeeds.
    release.checksumsURL = assetURL(assets, checksumsAssetName);
    return release;
}

std::optional<QString> DownloaderRelease::checksum(const QString& fileName, const QString& sums)
{
    // Every line break the checksum tools or a text editor may write.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    for (const QString& line : sums.split(lineBreak, Qt::SkipEmptyParts)) {
        // Only lines of exactly two space-separated fields count, so a name containing spaces
        // never matches.
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        QStringView name = fields[1];
        // Strips '*' from both ends of the name, which covers the binary-mode marker that
        // sha256sum writes before it.
        while (name.startsWith(u'*'))
            name = name.mid(1);
        while (name.endsWith(u'*'))
            name.chop(1);
        if (name != fileName)
            continue;
        const QString& digest = fields[0];
        // Only a 64-character hex digest is accepted, and it is returned in lower case. A line
        // with the right name but a bad digest lets the search go on.
        if (digest.size() == 64 && std::all_of(digest.begin(), digest.end(), isAsciiHexDigit))
            return digest.toLower();
    }
    return std::nullopt;
}

bool DownloaderRelease::isNewer(const QString& a, const QString& b)
{
    const QList<QStringView> left = dottedParts(a);
    const QList<QStringView> right = dottedParts(b);
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Missing or non-numeric parts count as 0, so "1.2" equals "1.2.0" and neither is newer.
        // "2024.10.1" beats "2024.9.30" because 10 > 9.
        const qint64 x = i < left.size() ? wholeNumber(left[i]).value_or(0) : 0;
        const qint64 y = i < right.size() ? wholeNumber(right[i]).value_or(0) : 0;
        if (x != y)
            return x > y;
    }
    // Equal versions are never newer.
    return false;
}

std::optional<qint64> DownloaderRelease::ageInDays(const QString& version, const QDateTime& now)
{
    QList<qint64> numbers;
    // Non-numeric parts are dropped rather than zeroed, so "2024.03.07.a" still yields year, month
    // and day. Parts after the third number are ignored.
    for (QStringView part : dottedParts(version)) {
        if (const std::optional<qint64> number = wholeNumber(part))
            numbers.append(*number);
    }
    if (numbers.size() < 3)
        return std::nullopt;

    const qint64 year = numbers[0];
    const qint64 month = numbers[1];
    const qint64 day = numbers[2];
    // QDate has no year 0 and a limited span; such dates cannot be formed.
    if (year <= 0 || year > 1000000)
        return std::nullopt;
    // Out-of-range months and days roll over into the neighbouring ones.
    const qint64 monthsFromStart = month - 1;
    const qint64 daysFromStart = day - 1;
    // These bounds keep the month count within int for the cast below.
    if (monthsFromStart < -12000000 || monthsFromStart > 12000000 || daysFromStart < -365000000
        || daysFromStart > 365000000)
        return std::nullopt;
    // Built from January 1 so that overflowing fields roll over: "2024.13.1" becomes 2025-01-01
    // and "2024.2.30" becomes 2024-03-01.
    const QDate date = QDate(static_cast<int>(year), 1, 1)
                           .addMonths(static_cast<int>(monthsFromStart))
                           .addDays(daysFromStart);
    if (!date.isValid())
        return std::nullopt;

    const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
    // Counts whole days since that UTC midnight, truncated toward zero. A version dated yesterday,
    // read at noon UTC, gives 36 hours, which is 1 day; a future date gives zero or less.
    return midnight.secsTo(now.toUTC()) / 86400;
}
