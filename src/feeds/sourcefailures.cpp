#include "sourcefailures.h"

#include <QRegularExpression>
#include <array>

namespace SourceFailures {

QString notAFeed(const QString &what) {
    return QStringLiteral("not a feed (%1)").arg(what);
}

QString tip(const QString &reason) {
    static const QRegularExpression status(QStringLiteral("HTTP status (\\d{3})"));
    if (const QRegularExpressionMatch match = status.match(reason); match.hasMatch())
        return QStringLiteral("HTTP %1").arg(match.captured(1));
    struct Known {
        QStringView start;
        QStringView tip;
    };
    // By the start of the loader's, the reader's and the list's own reasons.
    static constexpr std::array<Known, 14> known{{
        {u"not a feed", u"フィードではありません"},
        {u"the server's certificate has expired", u"証明書の期限が切れています"},
        {u"the server's certificate is not trusted", u"証明書を信頼できません"},
        {u"the secure connection failed", u"安全に接続できません"},
        {u"the server sent nothing", u"応答がありません"},
        {u"the page did not arrive", u"応答がありません"},
        {u"too many redirects", u"転送が多すぎます"},
        {u"the page is larger", u"大きすぎます"},
        {u"the page comes in an unknown encoding", u"読めない形式です"},
        {u"not an http or https address", u"http・https のアドレスではありません"},
        {u"the address is longer", u"アドレスが長すぎます"},
        {u"malformed feed", u"フィードを読めません"},
        {u"the feed breaks off", u"フィードが途中で切れています"},
        {u"the document declares entities", u"フィードを読めません"},
    }};
    for (const Known &k : known) {
        if (reason.startsWith(k.start))
            return k.tip.toString();
    }
    return QStringLiteral("接続できません");
}

} // namespace SourceFailures
