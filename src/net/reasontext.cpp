/*
 * Turns a reason's kind, numbers and detail into one English line. Four switches form a chain:
 * accountText is asked first, and each default hands a kind it does not know on to roundText, then
 * readerText, then loaderText. The last default gives back the bare detail, so a kind without a
 * case in the chain shows only its detail, or nothing when that is empty. Because each switch has
 * a default, the compiler does not point out a new kind that lacks a text. No state is kept
 * between calls.
 */
#include "reasontext.h"

#include <QStringList>

namespace ReasonText {
namespace {

// Divides as double so that part seconds survive. QString::number then writes up to six
// significant digits without trailing zeros: 20000 gives "20" and 1500 gives "1.5".
QString seconds(qint64 milliseconds) {
    return QString::number(double(milliseconds) / 1000.0);
}

// The end of the chain: nothing is asked after this switch, so its default must answer for
// whatever is left.
QString loaderText(const Reason &r) {
    switch (r.kind) {
    case Reason::HttpStatus:
        return QStringLiteral("the server answered with HTTP status %1").arg(r.count);
    case Reason::CertificateExpired:
        return QStringLiteral("the server's certificate has expired (%1)").arg(r.detail);
    case Reason::CertificateUntrusted:
        return QStringLiteral("the server's certificate is not trusted (%1)").arg(r.detail);
    case Reason::SecureConnectionFailed:
        return QStringLiteral("the secure connection failed (%1)").arg(r.detail);
    case Reason::TimedOut:
        return QStringLiteral("the server sent nothing within the time-out");
    // The deadline stays in milliseconds here, unlike the round's limits, which go through
    // seconds(): a count of 120000 reads "within 120000 ms".
    case Reason::NotInTime:
        return QStringLiteral("the page did not arrive within %1 ms").arg(r.count);
    case Reason::TooManyRedirects:
        return QStringLiteral("too many redirects (a redirect loop?)");
    case Reason::TooLarge:
        return QStringLiteral("the page is larger than %1 bytes").arg(r.count);
    case Reason::UnknownEncoding:
        return QStringLiteral("the page comes in an unknown encoding: %1").arg(r.detail);
    case Reason::NotWebAddress:
        return QStringLiteral("not an http or https address: %1").arg(r.detail);
    case Reason::AddressTooLong:
        return QStringLiteral("the address is longer than %1 characters").arg(r.count);
    case Reason::GzipUnusable:
        return QStringLiteral("the compressed page cannot be unpacked");
    case Reason::GzipCut:
        return QStringLiteral("the compressed page ends before its data does");
    case Reason::GzipDamaged:
        return QStringLiteral("the compressed page is damaged");
    case Reason::PageEmpty:
        return QStringLiteral("the page is empty");
    case Reason::PageCut:
        return QStringLiteral("the page ends before its </html>: it arrived cut short");
    case Reason::NotModifiedToPlain:
        return QStringLiteral("the server answered 304 to a plain request");
    // None ends here too and gives its detail, which is empty unless someone set it.
    default:
        return r.detail; // Unreached: Qt's own words
    }
}

QString readerText(const Reason &r) {
    switch (r.kind) {
    case Reason::NotAFeed:
        return QStringLiteral("not a feed (%1)").arg(r.detail);
    case Reason::RootNotFeed:
        return QStringLiteral("not a feed: the root element is <%1>").arg(r.detail);
    case Reason::UnmarkedUtf16:
        return QStringLiteral("not a feed: UTF-16 text without a byte-order mark");
    case Reason::JsonWithoutVersion:
        return QStringLiteral("not a feed: a JSON document without a JSON Feed version");
    case Reason::JsonVersionUnknown:
        return QStringLiteral("not a feed: JSON Feed version %1 is not known").arg(r.detail);
    case Reason::DeclaredFeedIsNone:
        return QStringLiteral("not a feed (the page names %1 as its feed, which is none)")
            .arg(r.detail);
    case Reason::MalformedXml:
        return QStringLiteral("malformed feed at line %1, column %2: %3")
            .arg(r.count)
            .arg(r.column)
            .arg(r.detail);
    // The free text comes last here as well, after the byte position, so that nothing in it is
    // replaced.
    case Reason::MalformedJson:
        return QStringLiteral("malformed feed at byte %1: %2 (JSON Feed)")
            .arg(r.count)
            .arg(r.detail);
    case Reason::JsonTooDeep:
        return QStringLiteral("malformed feed: the JSON Feed nests deeper than %1 levels")
            .arg(r.count);
    case Reason::BreaksOff:
        return QStringLiteral("the feed breaks off at line %1").arg(r.count);
    case Reason::JsonBreaksOff:
        return QStringLiteral("the feed breaks off after %1 bytes: the JSON Feed does not end")
            .arg(r.count);
    case Reason::EmptyDocument:
        return QStringLiteral("the document is empty");
    case Reason::NestedTooDeeply:
        return QStringLiteral("the feed is nested too deeply");
    case Reason::DeclaresEntities:
        return QStringLiteral("the document declares entities, which are not read");
    default:
        return loaderText(r);
    }
}

QString roundText(const Reason &r) {
    switch (r.kind) {
    // One arg() fills both places, since it replaces every occurrence of the lowest marker: a
    // count of 50 gives "more than 50 items: the first 50 are shown".
    case Reason::MoreItems:
        return QStringLiteral("more than %1 items: the first %1 are shown").arg(r.count);
    case Reason::TreeFull:
        return QStringLiteral("the list holds %1 headlines: the rest are not shown").arg(r.count);
    // Only a count of exactly 1 takes the singular; 0 would read "0 items".
    case Reason::WithoutText:
        return r.count == 1
                   ? QStringLiteral("1 item without any text or link was left out")
                   : QStringLiteral("%1 items without any text or link were left out").arg(r.count);
    case Reason::NoItems:
        return QStringLiteral("the feed has no items");
    // The count holds milliseconds but the sentence speaks of seconds, so it must pass through
    // seconds() first: 20000 reads "the 20 s".
    case Reason::RoundLate:
        return QStringLiteral("no answer within the %1 s that a round of sources may take")
            .arg(seconds(r.count));
    case Reason::RoundNotAsked:
        return QStringLiteral("not asked: the round of sources ran out of its %1 s")
            .arg(seconds(r.count));
    // The time is already text in detail and goes in as it stands; nothing is parsed or converted
    // here.
    case Reason::LeftAlone:
        return QStringLiteral("the server asked to be left alone until %1 (Retry-After)")
            .arg(r.detail);
    case Reason::AskedAgainAt:
        return QStringLiteral("asked again at %1 at the earliest").arg(r.detail);
    default:
        return readerText(r);
    }
}

// The head of the chain. Kinds of the round, the readers and the loader come through here too and
// leave by the default.
QString accountText(const Reason &r) {
    switch (r.kind) {
    case Reason::LoginRefused:
        return QStringLiteral("the server refused the login (user name or password)");
    case Reason::ApiDisabled:
        return QStringLiteral("the server's API is disabled for this user (enable it in the "
                              "server's preferences)");
    case Reason::SessionEnded:
        return QStringLiteral("the server ended the session");
    case Reason::ServerError:
        return QStringLiteral("the server reported an error");
    case Reason::ServerReported:
        return QStringLiteral("the server reported %1").arg(r.detail);
    case Reason::NotTtrss:
        return QStringLiteral("the server's answer is not one of Tiny Tiny RSS's API");
    // The count serves as a flag here: above 0, the line is the same as for LoginRefused; at 0, no
    // password was there to send. The account's name in detail does not appear in either line.
    case Reason::NoPassword:
        return r.count > 0 ? QStringLiteral("the server refused the login (user name or password)")
                           : QStringLiteral("no password for this account");
    case Reason::TooManyFeeds:
        return QStringLiteral("not fetched: the account has more than %1 feeds").arg(r.count);
    case Reason::NoSession:
        return QStringLiteral("the server's login answer holds no session");
    case Reason::FeedListNotList:
        return QStringLiteral("the server's list of feeds is not a list");
    case Reason::ArticleListNotList:
        return QStringLiteral("the server's list of articles is not a list");
    case Reason::NotArticleId:
        return QStringLiteral("not an article id of this server");
    case Reason::MarksWaiting:
        return r.count == 1
                   ? QStringLiteral("1 read mark waits to be sent to the server")
                   : QStringLiteral("%1 read marks wait to be sent to the server").arg(r.count);
    default:
        return roundText(r);
    }
}

} // namespace

// Enters the chain at its head; starting at a later switch would reduce the account kinds to their
// bare detail.
QString english(const Reason &reason) {
    return accountText(reason);
}

// Keeps the order of the list. An empty list gives an empty string and a single reason gives its
// line without a separator; PageEmpty followed by NoItems gives "the page is empty; the feed has
// no items".
QString english(const Reasons &reasons) {
    QStringList lines;
    for (const Reason &reason : reasons)
        lines << english(reason);
    return lines.join(QStringLiteral("; "));
}

} // namespace ReasonText
