#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QWidget;

// A test hook of the program: when the environment variable ORVAN_AUTOPILOT names a script
// file, the program plays the script against its own windows, one step after the other, as a
// user would (the end-to-end test starts the real program this way). Without the variable it
// does nothing. It reports every step on the standard error; a step that cannot be done in time
// ends the program with exit code 98, so a test never hangs.
//
// Script lines (blank lines and lines starting with "#" are skipped):
//   wait <window>                   until the window is shown and idle
//   set <window> <child> <text...>  a line edit's text, a check box ("1"/"0"), a combo box's item
//   click <window> <child>          a button by object name, or by its caption
//   close <window>                  closes the window as its close button does
//   title <window>                  reports the window's title
// and, read before the first step, "option discovery-port <port>": the port the wizard asks
// information servers on, so that a test is not answered by a daemon of the machine.
// <window> is a top-level window's object name, or "*" for the active modal dialog. A window
// whose "ovBusy" property is true is waited for.
class TOvAutopilot : public QObject
{
public:
    static constexpr const char *EnvironmentVariable = "ORVAN_AUTOPILOT";
    static constexpr int StepTimeoutMs = 60000;

    explicit TOvAutopilot(QStringList steps, QObject *parent = nullptr);

    // The autopilot of the environment's script; nullptr when none is asked for.
    static TOvAutopilot *fromEnvironment(QObject *parent = nullptr);

    // The discovery port of the script's options; 0 when it sets none.
    quint16 discoveryPort() const { return m_discoveryPort; }

private:
    void tick();
    // True when the step was done; false to try again later.
    bool run(const QStringList &words);
    QWidget *window(const QString &name) const;
    QWidget *child(QWidget *window, const QString &name) const;
    [[noreturn]] void fail(const QString &why);

    QStringList m_steps;
    int m_next = 0;
    int m_waitedMs = 0;
    quint16 m_discoveryPort = 0;
    QTimer m_timer;
};
