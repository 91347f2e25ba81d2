#include "data/OvTaskInfoImages.h"

#include <QPainter>
#include <QPainterPath>

namespace OvTaskInfoImages {
namespace {

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Each marker keeps its lowest row free: the pictures draw it one pixel down.
void paintNote(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x5f, 0x6b, 0x7a), 1));
    p.setBrush(QColor(0xfd, 0xfd, 0xf4));
    p.drawPath(sheet);
    p.setBrush(QColor(0xd8, 0xdc, 0xe3));
    QPainterPath fold;
    fold.moveTo(10.5, 0.5);
    fold.lineTo(10.5, 3.5);
    fold.lineTo(13.5, 3.5);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setPen(QPen(QColor(0x3d, 0x7e, 0xd6), 1));
    for (int y : {6, 8, 10, 12})
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(y == 12 ? 9.5 : 11.5, y + 0.5));
}

void paintReminder(QPainter &p)
{
    QPainterPath bell;
    bell.moveTo(8, 1.5);
    bell.cubicTo(4.5, 1.5, 3.5, 4.5, 3.5, 7.5);
    bell.lineTo(3.5, 10);
    bell.lineTo(1.5, 12.5);
    bell.lineTo(14.5, 12.5);
    bell.lineTo(12.5, 10);
    bell.lineTo(12.5, 7.5);
    bell.cubicTo(12.5, 4.5, 11.5, 1.5, 8, 1.5);
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1));
    p.setBrush(QColor(0xf6, 0xc3, 0x2c));
    p.drawPath(bell);
    p.setBrush(QColor(0x9a, 0x6a, 0x00));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 13.3), 1.6, 1.3);
    p.drawRect(QRectF(7.2, 0, 1.6, 1.6));
}

void paintAttachment(QPainter &p)
{
    QPainterPath clip;
    clip.moveTo(10.5, 4.5);
    clip.lineTo(10.5, 11);
    clip.cubicTo(10.5, 14.5, 5.5, 14.5, 5.5, 11);
    clip.lineTo(5.5, 3.5);
    clip.cubicTo(5.5, 0.5, 9.5, 0.5, 9.5, 3.5);
    clip.lineTo(9.5, 10.5);
    clip.cubicTo(9.5, 12, 7.5, 12, 7.5, 10.5);
    clip.lineTo(7.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x4a, 0x52, 0x5c), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(clip);
}

void paintComment(QPainter &p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(0.5, 1.5, 15, 9.5), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(4, 10.5);
    tail.lineTo(3.5, 14.5);
    tail.lineTo(8, 10.5);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), 1));
    p.setBrush(QColor(0xcf, 0xe6, 0xfb));
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x6c, 0xb0));
    for (qreal x : {4.5, 8.0, 11.5})
        p.drawEllipse(QPointF(x, 6.25), 1.1, 1.1);
}

void paintRecurrence(QPainter &p)
{
    const QColor green(0x2e, 0x8b, 0x3e);
    p.setPen(QPen(green, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(2.5, 2, 11, 11);
    // Two arcs, each ending in an arrow head: the circle of a repeating task.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(QPolygonF{QPointF(1.0, 5.0), QPointF(6.0, 5.6), QPointF(2.4, 9.0)});
    p.drawPolygon(QPolygonF{QPointF(15.0, 10.0), QPointF(10.0, 9.4), QPointF(13.6, 6.0)});
}

QImage marker(void (*paint)(QPainter &))
{
    QImage image = blank(MarkerSize, MarkerSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

} // namespace

const QList<QImage> &Markers()
{
    static const QList<QImage> markers = {marker(paintNote), marker(paintReminder), marker(paintAttachment),
                                          marker(paintComment), marker(paintRecurrence)};
    return markers;
}

const QList<QImage> &Pictures()
{
    static const QList<QImage> pictures = [] {
        QList<QImage> list;
        list.reserve(PictureCount);
        for (int code = 0; code < PictureCount; ++code) {
            QImage picture = blank(MarkerCount * MarkerSize, MarkerSize);
            QPainter painter(&picture);
            for (int bit = 0; bit < MarkerCount; ++bit) {
                if (code & (1 << bit))
                    painter.drawImage(bit * MarkerSize, 1, Markers()[bit]);
            }
            painter.end();
            list.append(picture);
        }
        return list;
    }();
    return pictures;
}

QImage Picture(int infoCode)
{
    if (infoCode < 0 || infoCode >= PictureCount)
        return Pictures().first();
    return Pictures()[infoCode];
}

const TOvValueList &InfoList()
{
    static const TOvValueList list = [] {
        TOvValueList items;
        for (int code = 0; code < PictureCount; ++code)
            items.append({code, QString(), code});
        return items;
    }();
    return list;
}

} // namespace OvTaskInfoImages
