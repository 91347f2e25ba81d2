#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// The program's message boxes. Tests switch them to headless mode: nothing is shown, every box
// is recorded and answered with the next queued answer (Ok or No when none is queued).
class TOvMessageBox
{
public:
    struct TShown
    {
        QMessageBox::Icon icon;
        QString text;
    };

    static void information(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text);
    // Yes/No; true for Yes.
    static bool confirm(QWidget *parent, const QString &text);

    static void setHeadless(bool headless);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static const QList<TShown> &history();
    static void clearHistory();

private:
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton headlessDefault);
};
