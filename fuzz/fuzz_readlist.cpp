// Feeds arbitrary read-list files to the reader and to the read marks of a rebuilt tree.

#include "fuzzcheck.h"
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "headlines/readmarks.h"
#include "headlines/treebuilder.h"
#include "platform/programfolder.h"
#include "support/treeinvariants.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const QString Category = QStringLiteral("経済");
constexpr qsizetype CheckedLines = 64;

// The lines and their ends give back the whole text.
void checkLines(const QString &text, const QStringList &lines) {
    qsizetype at = 0;
    for (const QString &line : lines) {
        fuzzCheck(!line.contains(u'\r'), u"CR inside a line"_s);
        fuzzCheck(QStringView(text).sliced(at).startsWith(line), u"line differs from the text"_s);
        at += line.size();
        if (at < text.size()) {
            fuzzCheck(text[at] == u'\r', u"line does not end at CR"_s);
            at += (at + 1 < text.size() && text[at + 1] == u'\n') ? 2 : 1;
        }
    }
    fuzzCheck(at == text.size(), u"text left after the last line"_s);
}

// A category whose headlines bear the file's first lines as titles: all of them read.
void checkMarks(const QStringList &lines) {
    CutCategory category{Category, {}};
    for (qsizetype i = 0; i < qMin(lines.size(), CheckedLines); ++i)
        category.headlines.append({lines[i], QStringLiteral("http://x/fc/%1").arg(i)});
    category.headlines.append({QStringLiteral("\r"), QStringLiteral("http://x/fc/cr")});
    ReadMarks marks;
    HeadlineTree tree;
    const qint16 count = buildTree(tree, {category}, QStringLiteral("root"),
                                   [&marks](const QString &name, const QString &title) {
                                       return marks.isListed(name, title);
                                   });
    const QString broken = treeInvariantViolation(tree, count);
    fuzzCheck(broken.isEmpty(), broken);
    for (int n = 1; n < count; ++n)
        fuzzCheck(HeadlineTree::isRead(tree.node(u'#' + QString::number(n))), u"line not found"_s);
    fuzzCheck(!HeadlineTree::isRead(tree.node(u'#' + QString::number(count))), u"CR matched"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_readlist";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());

    // The first byte picks the encoding, the rest is the file.
    const bool cp932 = size > 0 && (data[0] & 1);
    TextCodec::setEncoding(cp932 ? TextCodec::Encoding::Cp932 : TextCodec::Encoding::Utf8);
    const QByteArray bytes =
        size > 0 ? QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                 : QByteArray();
    const QString path = ReadList::pathFor(Category);
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
              u"cannot write the file"_s);
    file.close();

    const auto text = ReadList::readText(path);
    fuzzCheck(text.has_value(), u"present file not read"_s);
    const QStringList lines = TextLines::split(*text);
    checkLines(*text, lines);
    checkMarks(lines);
    // What the program writes, it reads back line for line (UTF-8 keeps every character).
    if (!cp932) {
        const QString again = TextCodec::decode(ReadList::format(Category, lines));
        fuzzCheck(TextLines::split(again) == QStringList{ReadList::header(Category)} + lines,
                  u"format does not read back"_s);
    }
    return 0;
}
