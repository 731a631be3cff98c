#include "textfold.h"

#include <QtGlobal>

#include <array>
#include <iterator>

namespace TextFold {
namespace {

constexpr char16_t FullWidthFirst = 0xFF01; // "！", which stands for "!"
constexpr char16_t FullWidthLast = 0xFF5E;  // "～", for "~"
constexpr char16_t FullWidthOffset = 0xFEE0;
constexpr char16_t IdeographicSpace = 0x3000;

// Characters that fold to themselves: no case, no compatibility form. The kana and kanji of
// Japanese headlines are all here, so most titles take only this look.
constexpr bool keptByRule(char16_t c) {
    return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x3041 && c <= 0x3096) ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x3001 && c <= 0x3003) || (c >= 0x300C && c <= 0x3011) || c == 0x30FB ||
           c == 0x30FC;
}

// The same, looked up, a bit a character, made when the program is built: a title's every
// character is looked at.
constexpr std::array<quint64, 1024> KeptBits = [] {
    std::array<quint64, 1024> bits{};
    for (char32_t c = 0; c < 65536; ++c) {
        if (keptByRule(char16_t(c)))
            bits[c / 64] |= quint64(1) << (c % 64);
    }
    return bits;
}();

inline bool keptAsItIs(char16_t c) {
    return (KeptBits[c / 64] >> (c % 64)) & 1;
}

// The common forms that change, folded by hand: ASCII capitals, full-width ASCII and the
// ideographic space. Zero for any other character.
char16_t simpleFold(char16_t c) {
    if (c >= FullWidthFirst && c <= FullWidthLast)
        c = char16_t(c - FullWidthOffset);
    else if (c == IdeographicSpace)
        return u' ';
    else if (c >= 0x80)
        return 0;
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Half-width katakana and their marks, U+FF61 to U+FF9F, as NFKC gives them.
constexpr char16_t HalfWidthFirst = 0xFF61;
constexpr char16_t HalfWidthLast = 0xFF9F;
constexpr char16_t HalfWidth[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A};
static_assert(std::size(HalfWidth) == HalfWidthLast - HalfWidthFirst + 1);
constexpr char16_t Voiced = 0x3099;
constexpr char16_t SemiVoiced = 0x309A;

// The kana a voiced or semi-voiced mark joins, as NFC joins them; zero when it stays apart.
char16_t joined(char16_t kana, char16_t mark) {
    const bool hRow = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
    if (mark == SemiVoiced)
        return hRow ? char16_t(kana + 2) : 0;
    if (hRow || (kana >= 0x30AB && kana <= 0x30C1 && kana % 2 == 1) || kana == 0x30C4 ||
        kana == 0x30C6 || kana == 0x30C8)
        return char16_t(kana + 1);
    switch (kana) {
    case 0x30A6:
        return 0x30F4; // ヴ
    case 0x30EF:
        return 0x30F7; // ヷ
    case 0x30F2:
        return 0x30FA; // ヺ
    default:
        return 0;
    }
}

// Every other character goes through Unicode's NFKC and case folding, for the whole text:
// "①" becomes "1", "Ä" "ä", a kana its combining mark.
QString fullFold(const QString &text) {
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Writes the fold of a half-width kana or mark at `out`, joining a mark to the kana before it;
// returns the end of what is written.
char16_t *putHalfWidth(char16_t *begin, char16_t *out, char16_t c) {
    const char16_t full = HalfWidth[c - HalfWidthFirst];
    if ((full == Voiced || full == SemiVoiced) && out != begin) {
        if (const char16_t kana = joined(out[-1], full)) {
            out[-1] = kana;
            return out;
        }
    }
    *out = full;
    return out + 1;
}

} // namespace

QString folded(const QString &text) {
    const qsizetype size = text.size();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    while (i < size && keptAsItIs(chars[i]))
        ++i;
    if (i == size)
        return text; // shared, not copied
    // No fold done here makes a text longer: it is written into a copy, then cut.
    QString result = text;
    char16_t *const begin = reinterpret_cast<char16_t *>(result.data());
    char16_t *out = begin + i;
    for (; i < size; ++i) {
        const char16_t c = chars[i];
        if (keptAsItIs(c))
            *out++ = c;
        else if (c >= HalfWidthFirst && c <= HalfWidthLast)
            out = putHalfWidth(begin, out, c);
        else if (const char16_t simple = simpleFold(c))
            *out++ = simple;
        else
            return fullFold(text);
    }
    result.truncate(out - begin);
    return result;
}

} // namespace TextFold
