#pragma once

#include <QApplication>

// The client's application object. An error that escapes an event handler (a database failure
// in a timer, the silent end of an operation after a lost connection) is caught here instead of
// ending the process: a silent abort is dropped, any other error is shown once the event is over.
class TOvApplication : public QApplication
{
    Q_OBJECT

public:
    TOvApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void showLater(const QString &message);
};
