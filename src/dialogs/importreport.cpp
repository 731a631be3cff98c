/*
 * Collects the outcome of an import and words it for the user. The importer reports through added
 * and skipped; text then turns the counts into sentences, and details writes one line for each
 * entry skipped. Both only read what was collected.
 */
#include "importreport.h"

#include <QStringList>

void ImportReport::added(bool throughSite) {
    // The count of sources found through a site is a part of this one, not an addition to it.
    ++m_added;
    if (throughSite)
        ++m_throughSite;
}

void ImportReport::skipped(const SourceEntry &entry, Cause reason, const QString &detail) {
    m_skips.append({entry, reason, detail});
}

QString ImportReport::text() const {
    QString text = QStringLiteral("%1 件のソースを追加しました").arg(m_added);
    if (m_throughSite > 0)
        text += QStringLiteral("（サイトから見つけたもの %1 件）").arg(m_throughSite);
    // The full stop is added here so that it follows the bracket when there is one.
    text += QStringLiteral("。");
    if (!m_skips.isEmpty())
        text += QStringLiteral("\r\n%1 件を追加しませんでした。").arg(m_skips.size());
    if (!m_shortfall.isEmpty())
        text +=
            QStringLiteral("\r\nファイルは途中までしか読めませんでした（%1）。").arg(m_shortfall);
    return text;
}

QString ImportReport::reasonText(Cause reason) {
    switch (reason) {
    case Cause::NoAddress:
        return QStringLiteral("アドレスがありません");
    case Cause::NotReachable:
        return QStringLiteral("接続できません");
    case Cause::NotAFeed:
        return QStringLiteral("フィードではありません");
    case Cause::Listed:
        return QStringLiteral("すでにあります");
    case Cause::NotWeb:
        return QStringLiteral("http・https 以外のアドレスです");
    case Cause::ListFull:
        return QStringLiteral("一覧が上限の件数に達しています");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a new Cause left out.
    return {};
}

namespace {

// "Blogs / Site" for an outline in a folder; "(名前なし)" for one without any name.
QString outlineName(const SourceEntry &entry) {
    QStringList parts = entry.outline.folder;
    parts.append(entry.name.isEmpty() ? QStringLiteral("(名前なし)") : entry.name);
    return parts.join(QStringLiteral(" / "));
}

QString addressOf(const SourceEntry &entry) {
    // The feed's address wins over the site's; with neither, the result is empty and details
    // leaves the address out.
    return entry.url.isEmpty() ? entry.outline.htmlUrl : entry.url;
}

} // namespace

QString ImportReport::details() const {
    QStringList lines;
    for (const Skip &skip : m_skips) {
        QString line = outlineName(skip.entry);
        if (!addressOf(skip.entry).isEmpty())
            line += u' ' + addressOf(skip.entry);
        line += QStringLiteral(": ") + reasonText(skip.reason);
        // A detail that only repeats the reason is dropped, so "接続できません" is not printed twice on
        // one line.
        if (!skip.detail.isEmpty() && skip.detail != reasonText(skip.reason))
            line += QStringLiteral("（%1）").arg(skip.detail);
        lines.append(line);
    }
    return lines.join(u'\n');
}
