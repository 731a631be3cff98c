// Feeds arbitrary server answers to the reading of Tiny Tiny RSS's API, and arbitrary files to
// the accounts file and the file of marks still to be sent.

#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "accounts/ttrssanswer.h"
#include "fuzzcheck.h"
#include "text/headlinetext.h"

#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype Max = 50;

void checkTitle(const QString &title) {
    fuzzCheck(!title.isEmpty(), u"an empty title"_s);
    fuzzCheck(title.size() <= HeadlineText::MaxTitleLength, u"a title past its bound"_s);
    fuzzCheck(!title.contains(u'\n') && !title.contains(u'\t') && !title.startsWith(u' ') &&
                  !title.endsWith(u' '),
              u"a title not on one line"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TtrssAnswer::Envelope envelope = TtrssAnswer::read(bytes);
    fuzzCheck(envelope.errorCode.size() <= 64, u"an error code past its bound"_s);
    Reason error;
    for (const AccountFeed &feed : TtrssAnswer::feeds(envelope.content, &error)) {
        checkTitle(feed.title);
        // What a link-less article opens: a web address or nothing.
        fuzzCheck(feed.siteUrl.isEmpty() || feed.siteUrl.startsWith(u"http"_s),
                  u"a site that is no web address"_s);
    }
    error = {};
    const QList<AccountHeadline> headlines = TtrssAnswer::headlines(envelope.content, Max, &error);
    fuzzCheck(headlines.size() <= Max, u"more headlines than asked for"_s);
    for (const AccountHeadline &headline : headlines) {
        checkTitle(headline.title);
        fuzzCheck(headline.url.isEmpty() || headline.url.startsWith(u"http"_s),
                  u"a link that is no web address"_s);
        // An article without a usable id is kept with an empty one, never with a wrong one.
        fuzzCheck(std::all_of(headline.id.cbegin(), headline.id.cend(),
                              [](QChar c) { return c >= u'0' && c <= u'9'; }),
                  u"an id that names no article"_s);
    }
    const AccountsFile::Content accounts = AccountsFile::parse(bytes);
    fuzzCheck(accounts.accounts.size() <= AccountsFile::MaxAccounts, u"too many accounts"_s);
    for (const AccountEntry &entry : accounts.accounts)
        fuzzCheck(!entry.server.isEmpty() && !entry.user.isEmpty(), u"an incomplete account"_s);
    // A rewrite with nothing changed gives back the same accounts.
    if (accounts.whole) {
        const QByteArray rewritten = AccountsFile::format(accounts, accounts.accounts);
        const QList<AccountEntry> again =
            rewritten.isEmpty() ? QList<AccountEntry>() : AccountsFile::parse(rewritten).accounts;
        fuzzCheck(again == accounts.accounts, u"a rewrite changed the accounts"_s);
    }
    const PendingMarks::Content marks = PendingMarks::parse(bytes);
    fuzzCheck(marks.marks.size() <= PendingMarks::MaxMarks, u"too many marks"_s);
    return 0;
}
