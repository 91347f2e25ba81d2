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
        QMessageBox::Icon Icon;
        QString Text;
    };

    static void Information(QWidget *parent, const QString &text);
    static void Error(QWidget *parent, const QString &text);
    // Yes/No; true for Yes.
    static bool Confirm(QWidget *parent, const QString &text);

    static void SetHeadless(bool headless);
    static void SetNextAnswer(QMessageBox::StandardButton answer);
    static const QList<TShown> &History();
    static void ClearHistory();

private:
    static QMessageBox::StandardButton Show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton headlessDefault);
};
