/*
 * Turns a FetchFailure, or the kind of a release-record ParseError, into the one sentence the user
 * sees. The two insecure causes get their own wording in each sentence, because a download names
 * the file while a check names the release service. Every other cause falls through to
 * networkCause, so both sentences word it alike. Each check sentence begins with checkPrefix.
 */
#include "core/downloads/FetchFailure.h"

namespace {

const QString checkPrefix = QStringLiteral("Could not check for a newer downloader: ");

// The causes both sentences word alike; empty for the others.
QString networkCause(const FetchFailure& failure)
{
    // An empty host is written as "the server", so an unreachable failure with no host reads "the
    // server could not be reached."
    const QString host = failure.host.isEmpty() ? QStringLiteral("the server") : failure.host;
    switch (failure.cause) {
    case FetchFailure::Cause::unreachable:
        return host + QStringLiteral(" could not be reached.");
    case FetchFailure::Cause::timedOut:
        return host + QStringLiteral(" stopped answering.");
    case FetchFailure::Cause::insecureConnection:
        return QStringLiteral("the secure connection to ") + host + QStringLiteral(" could not be made.");
    // For example, status 404 gives "the server answered with status 404."
    case FetchFailure::Cause::status:
        return QStringLiteral("the server answered with status ") + QString::number(failure.status)
            + QLatin1Char('.');
    case FetchFailure::Cause::noAnswer:
        return QStringLiteral("the server gave no answer.");
    // Both callers handle the two insecure causes before they get here, so from them this branch
    // gives no text.
    default:
        return {};
    }
}

} // namespace

QString FetchFailure::downloadSentence(const QString& what) const
{
    // The caller's text goes in as given, between "Could not download " and the colon.
    const QString prefix = QStringLiteral("Could not download ") + what + QStringLiteral(": ");
    switch (cause) {
    case Cause::insecureAddress:
        return prefix + QStringLiteral("its address is not a secure (https) one.");
    case Cause::insecureRedirect:
        return prefix + QStringLiteral("it was sent on to an address that is not a secure (https) one.");
    default:
        return prefix + networkCause(*this);
    }
}

QString FetchFailure::checkSentence() const
{
    switch (cause) {
    case Cause::insecureAddress:
        return checkPrefix + QStringLiteral("the release service's address is not a secure (https) one.");
    case Cause::insecureRedirect:
        return checkPrefix
            + QStringLiteral("the release service sent it on to an address that is not a secure (https) one.");
    default:
        return checkPrefix + networkCause(*this);
    }
}

QString FetchFailure::checkSentence(DownloaderRelease::ParseError::Kind kind)
{
    switch (kind) {
    case DownloaderRelease::ParseError::Kind::malformed:
        return checkPrefix + QStringLiteral("the release service's answer is not a release record.");
    case DownloaderRelease::ParseError::Kind::noLinuxBinary:
        return checkPrefix + QStringLiteral("the newest release has no Linux build.");
    }
    // Only a kind outside the enumeration gets here, because the switch covers both kinds.
    return {};
}
