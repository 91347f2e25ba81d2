#include "widgets/grid/OvGridTypes.h"

#include <QDataStream>
#include <QIODevice>

QString TOvDragKeys::mimeType()
{
    return QStringLiteral("application/x-orvan-keys");
}

void TOvDragKeys::write(QMimeData &mime, const QVariantList &keys, const QString &sourceName)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << sourceName << keys;
    mime.setData(mimeType(), bytes);
}

bool TOvDragKeys::has(const QMimeData *mime)
{
    return mime && mime->hasFormat(mimeType());
}

namespace {
bool readKeys(const QMimeData *mime, QString &source, QVariantList &keys)
{
    if (!TOvDragKeys::has(mime))
        return false;
    QByteArray bytes = mime->data(TOvDragKeys::mimeType());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_6_0);
    in >> source >> keys;
    return in.status() == QDataStream::Ok;
}
} // namespace

QVariantList TOvDragKeys::keys(const QMimeData *mime)
{
    QString source;
    QVariantList keys;
    return readKeys(mime, source, keys) ? keys : QVariantList();
}

QString TOvDragKeys::sourceName(const QMimeData *mime)
{
    QString source;
    QVariantList keys;
    return readKeys(mime, source, keys) ? source : QString();
}
