#include "domain/workflow/OvDefaultStatusImages.h"

#include "domain/common/OvBitmap.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace {
QImage draw(const std::function<void(QPainter &)> &paint)
{
    QImage image(OvBitmap::SmallSide, OvBitmap::SmallSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter);
    painter.end();
    return image;
}

QPen pen(const QColor &color, qreal width)
{
    QPen result(color, width);
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

void tick(QPainter &painter, qreal dx, const QColor &color)
{
    painter.setPen(pen(color, 2));
    painter.drawPolyline(QPolygonF({QPointF(2 + dx, 8), QPointF(5 + dx, 11), QPointF(11 + dx, 4)}));
}
} // namespace

namespace OvDefaultStatusImages {

QList<QImage> images()
{
    return {
        // Draft: a sheet with a folded corner and lines.
        draw([](QPainter &p) {
            p.setPen(pen(QColor(96, 96, 96), 1));
            p.setBrush(QColor(240, 240, 240));
            p.drawPolygon(
                QPolygonF({QPointF(3, 1), QPointF(10, 1), QPointF(13, 4), QPointF(13, 14), QPointF(3, 14)}));
            p.drawLine(5, 6, 11, 6);
            p.drawLine(5, 9, 11, 9);
            p.drawLine(5, 12, 9, 12);
        }),
        // Created: a blue disc.
        draw([](QPainter &p) {
            p.setPen(pen(QColor(0, 64, 160), 1));
            p.setBrush(QColor(64, 128, 224));
            p.drawEllipse(QRect(3, 3, 10, 10));
        }),
        // In progress: an orange arrow to the right.
        draw([](QPainter &p) {
            p.setPen(pen(QColor(176, 96, 0), 1));
            p.setBrush(QColor(255, 160, 32));
            p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(8, 6), QPointF(8, 2), QPointF(14, 8),
                                     QPointF(8, 14), QPointF(8, 10), QPointF(2, 10)}));
        }),
        // Cancelled: a red cross.
        draw([](QPainter &p) {
            p.setPen(pen(QColor(200, 0, 0), 2));
            p.drawLine(4, 4, 11, 11);
            p.drawLine(11, 4, 4, 11);
        }),
        // Completed: a green tick.
        draw([](QPainter &p) { tick(p, 1, QColor(0, 144, 0)); }),
        // Verified: two green ticks.
        draw([](QPainter &p) {
            tick(p, -1, QColor(0, 112, 0));
            tick(p, 3, QColor(0, 160, 0));
        }),
    };
}

QList<QByteArray> bitmaps()
{
    QList<QByteArray> result;
    for (const QImage &image : images())
        result.append(OvBitmap::toBmp(image));
    return result;
}

} // namespace OvDefaultStatusImages
