#include "dbadmin/OvMessageBox.h"

#include <QCoreApplication>

namespace {

struct THeadlessState
{
    bool headless = false;
    QList<QMessageBox::StandardButton> answers;
    QList<TOvMessageBox::TShown> history;
};

THeadlessState &state()
{
    static THeadlessState state;
    return state;
}

} // namespace

void TOvMessageBox::information(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Information, QCoreApplication::translate("TOvMessageBox", "Information"), text,
         QMessageBox::Ok, QMessageBox::Ok);
}

void TOvMessageBox::error(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Critical, QCoreApplication::translate("TOvMessageBox", "Error"), text,
         QMessageBox::Ok, QMessageBox::Ok);
}

bool TOvMessageBox::confirm(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Question, QCoreApplication::translate("TOvMessageBox", "Confirm"), text,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TOvMessageBox::setHeadless(bool headless)
{
    state().headless = headless;
    state().answers.clear();
}

void TOvMessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.append(answer);
}

const QList<TOvMessageBox::TShown> &TOvMessageBox::history()
{
    return state().history;
}

void TOvMessageBox::clearHistory()
{
    state().history.clear();
}

QMessageBox::StandardButton TOvMessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton headlessDefault)
{
    THeadlessState &current = state();
    if (current.headless) {
        current.history.append({icon, text});
        return current.answers.isEmpty() ? headlessDefault : current.answers.takeFirst();
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
