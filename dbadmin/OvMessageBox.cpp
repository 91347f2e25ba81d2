#include "OvMessageBox.h"

#include <QCoreApplication>

namespace {

struct THeadlessState
{
    bool Headless = false;
    QList<QMessageBox::StandardButton> Answers;
    QList<TOvMessageBox::TShown> History;
};

THeadlessState &State()
{
    static THeadlessState state;
    return state;
}

} // namespace

void TOvMessageBox::Information(QWidget *parent, const QString &text)
{
    Show(parent, QMessageBox::Information, QCoreApplication::translate("TOvMessageBox", "Information"), text,
         QMessageBox::Ok, QMessageBox::Ok);
}

void TOvMessageBox::Error(QWidget *parent, const QString &text)
{
    Show(parent, QMessageBox::Critical, QCoreApplication::translate("TOvMessageBox", "Error"), text,
         QMessageBox::Ok, QMessageBox::Ok);
}

bool TOvMessageBox::Confirm(QWidget *parent, const QString &text)
{
    return Show(parent, QMessageBox::Question, QCoreApplication::translate("TOvMessageBox", "Confirm"), text,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TOvMessageBox::SetHeadless(bool headless)
{
    State().Headless = headless;
    State().Answers.clear();
}

void TOvMessageBox::SetNextAnswer(QMessageBox::StandardButton answer)
{
    State().Answers.append(answer);
}

const QList<TOvMessageBox::TShown> &TOvMessageBox::History()
{
    return State().History;
}

void TOvMessageBox::ClearHistory()
{
    State().History.clear();
}

QMessageBox::StandardButton TOvMessageBox::Show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton headlessDefault)
{
    THeadlessState &state = State();
    if (state.Headless) {
        state.History.append({icon, text});
        return state.Answers.isEmpty() ? headlessDefault : state.Answers.takeFirst();
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
