#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The built-in pictures that the statuses of the first workflow get in a database whose
// statuses have none: in order a draft sheet, a new item, an arrow under way, a cross, a tick
// and a double tick (the seeded Draft, Created, In Progress, Cancelled, Completed, Verified).
namespace OvDefaultStatusImages {

// 16 x 16 pixels each, on white (drawn transparent by the image lists).
QList<QImage> images();
// The same in BMP form, as they are stored.
QList<QByteArray> bitmaps();

} // namespace OvDefaultStatusImages
