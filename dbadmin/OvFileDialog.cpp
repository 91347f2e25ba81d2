#include "OvFileDialog.h"

#include <QFileDialog>

namespace {

struct TQueue
{
    QStringList Names;
    QString LastStartFolder;
};

TQueue &Queue()
{
    static TQueue queue;
    return queue;
}

} // namespace

QString TOvFileDialog::GetOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                       const QString &filter)
{
    Queue().LastStartFolder = folder;
    if (!Queue().Names.isEmpty())
        return Queue().Names.takeFirst();
    // QFileDialog::ExistingFile is what getOpenFileName asks for: the file and its folder exist.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString TOvFileDialog::GetExistingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    Queue().LastStartFolder = folder;
    if (!Queue().Names.isEmpty())
        return Queue().Names.takeFirst();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void TOvFileDialog::SetNextFileName(const QString &fileName)
{
    Queue().Names.append(fileName);
}

QString TOvFileDialog::LastStartFolder()
{
    return Queue().LastStartFolder;
}

void TOvFileDialog::Reset()
{
    Queue() = {};
}
