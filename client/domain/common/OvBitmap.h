#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The small pictures of list items and statuses: stored as BMP bytes, at most 16 x 16 pixels,
// drawn with the colour of their bottom-left pixel as the transparent colour when they have no
// alpha channel of their own.
namespace OvBitmap {

constexpr int SmallSide = 16;

// The message shown when a chosen picture is larger than that.
inline QString sizeMessage()
{
    return QStringLiteral("The image size should be 16*16.");
}

// True for a null image and for one of at most 16 x 16 pixels.
bool isSmall(const QImage &image);

// The image in BMP form; empty for a null image.
QByteArray toBmp(const QImage &image);

// Reads BMP bytes. Anything else (empty, damaged, another format, or larger than maxSide pixels
// in either direction) gives a null image; the size is checked before the pixels are decoded,
// so a damaged header cannot make it allocate a huge picture.
QImage fromBmp(const QByteArray &data, int maxSide = SmallSide);

// The image as an image list draws it: without an alpha channel, the bottom-left pixel's
// colour becomes transparent.
QImage masked(const QImage &image);

} // namespace OvBitmap
