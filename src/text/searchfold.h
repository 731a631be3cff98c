#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The one fold under which a person's search words meet a headline's text: width and case do
// not count. Full-width Latin letters and digits are their ASCII forms ("ＡＢＣ" is "abc"),
// half-width katakana are full-width (voiced marks joined: "ｶﾞ" is "ガ"), the ideographic space
// is a space, and letters of any script are case-folded. A compatibility (NFKC) normalization
// does the width and a Unicode case fold the case, so that the same text of any origin folds to
// the same form. Hiragana and katakana stay apart: they are different words to a reader.
namespace SearchFold {

// The text as it is compared.
QString fold(QStringView text);

// A person's search line as words: folded, split at white space, empties dropped. A text
// matches when it holds every word (words()). No words: the search is empty.
QStringList words(QStringView query);

// Whether a text already folded holds every word.
bool holdsAll(QStringView folded, const QStringList &words);

} // namespace SearchFold
