#include "appicon.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

// Resources of a static library must be registered by name, outside any namespace.
static void initAppResources() {
    Q_INIT_RESOURCE(appicon);
}

namespace AppIcon {
namespace {

// The icon's pictures are read when a size is asked for, not when the icon is made: a QIcon
// built from files decodes every one of them at once and keeps them, over 300 KB of pixels for
// sizes that most runs never show.
class ResourceIconEngine : public QIconEngine {
public:
    explicit ResourceIconEngine(QList<int> sizes)
        : m_sizes(std::move(sizes)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        const auto found = std::lower_bound(m_sizes.cbegin(), m_sizes.cend(), side);
        const int chosen = found == m_sizes.cend() ? m_sizes.last() : *found;
        // Told the format and not to guess, the reader takes the built-in PNG reader instead of
        // loading every image plugin to ask whether it reads PNG.
        QImageReader reader(QStringLiteral(":/icons/moriwa-%1.png").arg(chosen), "png");
        reader.setAutoDetectImageFormat(false);
        QPixmap picture = QPixmap::fromImage(reader.read());
        if (chosen > side)
            picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal || !qApp)
            return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), m_sizes.last()});
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : m_sizes)
            sizes.append({side, side});
        return sizes;
    }

    QIconEngine *clone() const override { return new ResourceIconEngine(m_sizes); }
    QString key() const override { return QStringLiteral("MoriwaResourceIcon"); }

private:
    QList<int> m_sizes; // ascending, never empty
};

QIcon withSizesUpTo(int largest) {
    initAppResources();
    QList<int> sizes;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        if (size <= largest && QFile::exists(QStringLiteral(":/icons/moriwa-%1.png").arg(size)))
            sizes.append(size);
    }
    return sizes.isEmpty() ? QIcon() : QIcon(new ResourceIconEngine(sizes));
}

} // namespace

QIcon icon() {
    static const QIcon value = withSizesUpTo(256);
    return value;
}

QIcon windowIcon() {
    static const QIcon value = withSizesUpTo(64);
    return value;
}

} // namespace AppIcon
