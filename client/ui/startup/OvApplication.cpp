#include "ui/startup/OvApplication.h"

#include "data/dm_dm_u.h"
#include "shared/OvError.h"

#include <QMessageBox>
#include <QTimer>

TOvApplication::TOvApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TOvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TOvSilentAbort &) {
        // The user has been told already (a lost connection).
    } catch (const TOvError &error) {
        showLater(error.message());
    } catch (const std::exception &error) {
        showLater(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void TOvApplication::showLater(const QString &message)
{
    qWarning("%s", qUtf8Printable(message));
    // Not from inside the event that failed: the box runs an event loop of its own.
    QTimer::singleShot(0, this, [message] {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
    });
}
