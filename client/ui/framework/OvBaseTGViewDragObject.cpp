#include "ui/framework/OvBaseTGViewDragObject.h"

#include <QDataStream>
#include <QIODevice>

TOvBaseTGViewDragObject::TOvBaseTGViewDragObject(const QList<qint64> &ids)
{
    setIds(ids);
}

QString TOvBaseTGViewDragObject::mimeType()
{
    return QStringLiteral("application/x-orvan-view-ids");
}

void TOvBaseTGViewDragObject::setIds(const QList<qint64> &ids)
{
    m_ids = ids;
    write(*this, ids);
}

void TOvBaseTGViewDragObject::write(QMimeData &mime, const QList<qint64> &ids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(ids.size());
    for (const qint64 id : ids)
        stream << id;
    mime.setData(mimeType(), bytes);
}

QList<qint64> TOvBaseTGViewDragObject::ids(const QMimeData *mime)
{
    if (!mime)
        return {};
    if (const auto *object = qobject_cast<const TOvBaseTGViewDragObject *>(mime))
        return object->m_ids;
    if (!mime->hasFormat(mimeType()))
        return {};
    QDataStream stream(mime->data(mimeType()));
    qint32 count = 0;
    stream >> count;
    QList<qint64> result;
    // A count beyond what the bytes can hold is damaged data: read what is there.
    for (qint32 i = 0; i < count && !stream.atEnd(); ++i) {
        qint64 id = 0;
        stream >> id;
        if (stream.status() != QDataStream::Ok)
            break;
        result.append(id);
    }
    return result;
}
