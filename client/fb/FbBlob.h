#pragma once

#include "fb/FbHandle.h"

#include <QByteArray>

class TFbTransaction;

// Blob sub-type whose values the client stores as zlib streams.
constexpr short CompressedBlobSubType = -15;

namespace FbBlob {
// Reads the whole blob with the given id.
QByteArray read(TFbTransaction &transaction, GDS_QUAD_t id);
// Writes a new blob and returns its id.
GDS_QUAD_t write(TFbTransaction &transaction, const QByteArray &bytes);

// zlib stream at the default level.
QByteArray compress(const QByteArray &bytes);
// Inflates a zlib stream; throws TOvError when the bytes are not one.
QByteArray inflate(const QByteArray &bytes);
} // namespace FbBlob
