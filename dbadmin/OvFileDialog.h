#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The program's file and folder pickers. Tests queue the names to pick; a queued name is taken
// instead of showing the dialog (an empty one stands for Cancel).
class TOvFileDialog
{
public:
    // An existing file; empty when cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    // An existing folder; empty when cancelled.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder);

    static void setNextFileName(const QString &fileName);
    // The folder the last picker started in.
    static QString lastStartFolder();
    static void reset();
};
