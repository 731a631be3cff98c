#pragma once

#include <QColor>

// Stored colours are 24-bit values laid out 0x00BBGGRR.
namespace Colours {

inline QColor toQColor(qint32 bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline qint32 fromQColor(const QColor &c) {
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

inline bool isValid(qint32 bgr) {
    return bgr >= 0 && bgr <= 0xFFFFFF;
}

} // namespace Colours
