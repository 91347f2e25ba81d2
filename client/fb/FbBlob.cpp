#include "fb/FbBlob.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"
#include "fb/FbTransaction.h"

#include <zlib.h>

#include <algorithm>

namespace FbBlob {

QByteArray read(TFbTransaction &transaction, ISC_QUAD id)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, transaction.database().handle(), transaction.handle(), &blob, &id, 0, nullptr);
    FbStatus::check(status);

    QByteArray result;
    char segment[32 * 1024];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &length, sizeof segment, segment);
        if (rc == 0 || rc == isc_segment) {
            result.append(segment, length);
            continue;
        }
        if (rc == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY closeStatus;
        isc_close_blob(closeStatus, &blob);
        FbStatus::check(status);
    }
    isc_close_blob(status, &blob);
    FbStatus::check(status);
    return result;
}

ISC_QUAD write(TFbTransaction &transaction, const QByteArray &bytes)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, transaction.database().handle(), transaction.handle(), &blob, &id, 0, nullptr);
    FbStatus::check(status);
    constexpr qsizetype SegmentSize = 32 * 1024;
    for (qsizetype offset = 0; offset < bytes.size(); offset += SegmentSize) {
        const auto length = static_cast<unsigned short>(std::min(SegmentSize, bytes.size() - offset));
        isc_put_segment(status, &blob, length, bytes.constData() + offset);
        if (status[0] == 1 && status[1]) {
            ISC_STATUS_ARRAY cancelStatus;
            isc_cancel_blob(cancelStatus, &blob);
            FbStatus::check(status);
        }
    }
    isc_close_blob(status, &blob);
    FbStatus::check(status);
    return id;
}

QByteArray compress(const QByteArray &bytes)
{
    uLongf capacity = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray out(static_cast<qsizetype>(capacity), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &capacity,
                             reinterpret_cast<const Bytef *>(bytes.constData()),
                             static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw TOvError(QStringLiteral("Could not compress the data (zlib error %1)").arg(rc));
    out.resize(static_cast<qsizetype>(capacity));
    return out;
}

QByteArray inflate(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw TOvError(QStringLiteral("Could not start decompressing the data"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());

    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = ::inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    } while (rc != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw TOvError(
            QStringLiteral("The compressed data is damaged and cannot be read (zlib error %1)").arg(rc));
    return out;
}

} // namespace FbBlob
