#include "domain/attachments/OvFileIcon.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPixmap>

QStringList TOvFileIcon::iconNames(const QString &filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    QStringList names{type.iconName(), type.genericIconName()};
    names.append(QStringLiteral("text-x-generic"));
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

QByteArray TOvFileIcon::iconBytes(const QString &filePath)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    for (const QString &name : iconNames(filePath)) {
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            continue;
        const QPixmap pixmap = icon.pixmap(Size, Size);
        if (pixmap.isNull())
            continue;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        if (writer.write(pixmap.toImage().scaled(Size, Size)))
            return bytes;
        return {};
    }
    return {};
}
