#pragma once

#include <QList>
#include <QString>

// Why a load, a source or an account gave nothing, or only part of what it holds: a kind, with
// the numbers and the text that go with it. The program's texts for it, the English line of the
// command line (ReasonText) and the Japanese tip of the window (SourceFailures), are made from the
// kind where they are shown, never read back from one another.
struct Reason {
    enum Kind {
        None, // no failure
        // The loader's: the connection, the answer, the body.
        Unreached,              // Qt's own text in detail (refused, host not found, ...)
        HttpStatus,             // count: the status
        CertificateExpired,     // detail: Qt's text
        CertificateUntrusted,   // detail: Qt's text
        SecureConnectionFailed, // detail: Qt's text
        TimedOut,               // nothing within the transfer time-out
        NotInTime,              // count: the load's deadline in ms
        TooManyRedirects,
        TooLarge,        // count: the size limit in bytes
        UnknownEncoding, // detail: the Content-Encoding
        NotWebAddress,   // detail: the address
        AddressTooLong,  // count: the longest address
        GzipUnusable,    // the unpacker could not start
        GzipCut,
        GzipDamaged,
        PageEmpty,
        PageCut, // a portal page without its </html>
        NotModifiedToPlain,
        // The readers': what the body is not, or where it goes wrong.
        NotAFeed,           // detail: what it is instead ("an HTML page")
        RootNotFeed,        // detail: the root element's name
        UnmarkedUtf16,      // UTF-16 text without a byte-order mark
        JsonWithoutVersion, // a JSON document without a JSON Feed version
        JsonVersionUnknown, // detail: the version
        DeclaredFeedIsNone, // detail: the feed a page names
        MalformedXml,       // count: line, column: column, detail: the parser's text
        MalformedJson,      // count: the byte, detail: the parser's text
        JsonTooDeep,        // count: the deepest nesting read
        BreaksOff,          // count: the line
        JsonBreaksOff,      // count: the bytes
        EmptyDocument,
        NestedTooDeeply,
        DeclaresEntities,
        // What an answered source leaves out.
        MoreItems,   // count: the items held
        TreeFull,    // count: the headlines a tree holds
        WithoutText, // count: the items left out
        NoItems,
        // The round's.
        RoundLate,     // count: the round's deadline in ms
        RoundNotAsked, // count: the round's deadline in ms
        LeftAlone,     // detail: the time the server named
        AskedAgainAt,  // detail: the time of the next try
        // The accounts'.
        LoginRefused,
        ApiDisabled,
        SessionEnded,
        ServerError,    // the server reported an error without a code
        ServerReported, // detail: the server's code
        NotTtrss,
        NoPassword,   // count: 1 when the server refused the one given; detail: the account
        TooManyFeeds, // count: the feeds fetched
        NoSession,
        FeedListNotList,
        ArticleListNotList,
        NotArticleId,
        MarksWaiting, // count: the marks
    };
    static constexpr int KindCount = MarksWaiting + 1;

    Kind kind = None;
    qint64 count = 0;
    qint64 column = 0;
    QString detail = {};

    bool isEmpty() const { return kind == None; }
    bool operator==(const Reason &) const = default;
};

// The reasons of one source, in the order they arose; a reason already there is not added
// again.
class Reasons {
public:
    Reasons() = default;
    // One reason is a list of one: not explicit, so that either stands where reasons go.
    Reasons(const Reason &reason) { add(reason); }

    void add(const Reason &reason);
    void add(const Reasons &reasons);
    bool isEmpty() const { return m_reasons.isEmpty(); }
    bool contains(Reason::Kind kind) const;
    const Reason &first() const { return m_reasons.first(); }
    QList<Reason>::const_iterator begin() const { return m_reasons.cbegin(); }
    QList<Reason>::const_iterator end() const { return m_reasons.cend(); }
    bool operator==(const Reasons &) const = default;

private:
    QList<Reason> m_reasons;
};
