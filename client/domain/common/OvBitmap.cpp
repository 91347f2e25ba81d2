#include "domain/common/OvBitmap.h"

#include <QBuffer>
#include <QImageReader>

namespace OvBitmap {

bool isSmall(const QImage &image)
{
    return image.isNull() || (image.width() <= SmallSide && image.height() <= SmallSide);
}

QByteArray toBmp(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return {};
    return bytes;
}

QImage fromBmp(const QByteArray &data, int maxSide)
{
    if (data.isEmpty())
        return {};
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage masked(const QImage &image)
{
    if (image.isNull() || image.hasAlphaChannel())
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = result.pixel(0, result.height() - 1);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return result;
}

} // namespace OvBitmap
