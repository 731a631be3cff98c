#include "imagelist.h"

#include "headlines/headlinetree.h"

#include <QPainter>
#include <QPainterPath>

namespace ImageList1 {
namespace {

QImage blank() {
    QImage image(PictureSize, PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen roundPen(const QColor &colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A red badge with a white "Y": the portal.
QImage portal() {
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x99, 0x00, 0x1f), 1));
    p.setBrush(QColor(0xe6, 0x00, 0x2d));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(roundPen(Qt::white, 2.2));
    p.drawLine(QPointF(4.5, 3.5), QPointF(8, 8));
    p.drawLine(QPointF(11.5, 3.5), QPointF(8, 8));
    p.drawLine(QPointF(8, 8), QPointF(8, 12.5));
    return image;
}

// A page with a folded corner and lines of text, in the given ink.
void drawPage(QPainter &p, const QColor &paper, const QColor &ink) {
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    for (const qreal y : {5.5, 8.5, 11.5})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

// A blue page: news not read yet.
QImage news() {
    QImage image = blank();
    QPainter p(&image);
    drawPage(p, Qt::white, QColor(0x1f, 0x4e, 0xa8));
    return image;
}

// A grey page with a green tick: news already read.
QImage read() {
    QImage image = blank();
    QPainter p(&image);
    drawPage(p, QColor(0xee, 0xee, 0xee), QColor(0x80, 0x80, 0x80));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(Qt::white, 4));
    const QPointF tick[] = {{4.5, 9.5}, {7.5, 12.5}, {13.5, 5.5}};
    p.drawPolyline(tick, 3);
    p.setPen(roundPen(QColor(0x1a, 0x9a, 0x2e), 2.2));
    p.drawPolyline(tick, 3);
    return image;
}

} // namespace

QStringList keys() {
    return {NodeImage::Yahoo, NodeImage::ImageData, NodeImage::Look, NodeImage::Program};
}

QImage picture(const QString &key) {
    if (key == NodeImage::Yahoo)
        return portal();
    if (key == NodeImage::ImageData)
        return news();
    if (key == NodeImage::Look)
        return read();
    if (key == NodeImage::Program) {
        // The program's icon, from the resources the window links in; the portal's without it.
        const QImage icon(QStringLiteral(":/icons/moriwa-16.png"));
        return icon.isNull() ? portal() : icon.scaled(PictureSize, PictureSize);
    }
    return {};
}

} // namespace ImageList1
