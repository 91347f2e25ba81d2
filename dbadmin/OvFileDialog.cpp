#include "dbadmin/OvFileDialog.h"

#include <QFileDialog>

namespace {

struct TQueue
{
    QStringList names;
    QString lastStartFolder;
};

TQueue &queue()
{
    static TQueue queue;
    return queue;
}

} // namespace

QString TOvFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                       const QString &filter)
{
    queue().lastStartFolder = folder;
    if (!queue().names.isEmpty())
        return queue().names.takeFirst();
    // QFileDialog::ExistingFile is what getOpenFileName asks for: the file and its folder exist.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString TOvFileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    queue().lastStartFolder = folder;
    if (!queue().names.isEmpty())
        return queue().names.takeFirst();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void TOvFileDialog::setNextFileName(const QString &fileName)
{
    queue().names.append(fileName);
}

QString TOvFileDialog::lastStartFolder()
{
    return queue().lastStartFolder;
}

void TOvFileDialog::reset()
{
    queue() = {};
}
