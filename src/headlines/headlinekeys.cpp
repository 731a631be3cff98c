/*
 * Makes "#n" keys that share blocks of text, and reads the number back out of such a key. key()
 * picks the block holding n, which is built on first use under a lock, and returns a string
 * pointing into it; number() parses without touching the blocks.
 */
#include "headlinekeys.h"

#include "headlines/treebuilder.h"

#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace HeadlineKeys {
namespace {

constexpr int BlockSize = 256;

struct Block {
    QString text;
    // One entry more than there are keys: key i runs from starts[i] to starts[i + 1], and the last
    // entry closes the last key.
    std::array<qsizetype, BlockSize + 1> starts{};
};

std::unique_ptr<Block> makeBlock(int first) {
    auto block = std::make_unique<Block>();
    block->text.reserve(BlockSize * 7);
    for (int i = 0; i < BlockSize; ++i) {
        block->starts[size_t(i)] = block->text.size();
        block->text += u'#';
        block->text += QString::number(first + i);
    }
    block->starts[BlockSize] = block->text.size();
    return block;
}

const Block &blockOf(int index) {
    // Never freed: keys handed out point into the blocks until the process ends.
    static auto *blocks = new std::vector<std::unique_ptr<Block>>();
    static std::mutex guard;
    const std::lock_guard lock(guard);
    if (size_t(index) >= blocks->size())
        blocks->resize(size_t(index) + 1);
    // Growing the vector moves only the pointers, so a block returned earlier stays where it is.
    auto &block = (*blocks)[size_t(index)];
    if (!block)
        block = makeBlock(index * BlockSize);
    return *block;
}

} // namespace

QString key(int n) {
    // A number no tree can hold is named with an allocation of its own.
    if (n < 1 || n > MaxHeadlines)
        return u'#' + QString::number(n);
    // Key 300 is entry 44 of block 1, which begins at 256.
    const Block &block = blockOf(n / BlockSize);
    const int i = n % BlockSize;
    const qsizetype start = block.starts[size_t(i)];
    return QString::fromRawData(block.text.constData() + start,
                                block.starts[size_t(i) + 1] - start);
}

int number(QStringView key) {
    // The longest key is "#2147483647", 11 characters; its ten digits cannot overflow qint64, so
    // the range is checked last.
    if (key.size() < 2 || key.size() > 11 || key[0] != u'#' || key[1] == u'0')
        return 0;
    qint64 value = 0;
    for (QChar c : key.sliced(1)) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= std::numeric_limits<int>::max() ? int(value) : 0;
}

} // namespace HeadlineKeys
