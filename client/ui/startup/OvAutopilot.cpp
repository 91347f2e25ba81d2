#include "ui/startup/OvAutopilot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

#include <unistd.h>

namespace {
constexpr int TickMs = 50;

void report(const QString &text)
{
    fprintf(stderr, "autopilot: %s\n", qUtf8Printable(text));
    fflush(stderr);
}

QString caption(const QAbstractButton *button)
{
    return button->text().remove(QLatin1Char('&'));
}
} // namespace

TOvAutopilot::TOvAutopilot(QStringList steps, QObject *parent) : QObject(parent), m_steps(std::move(steps))
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &TOvAutopilot::tick);
    m_timer.start();
}

TOvAutopilot *TOvAutopilot::fromEnvironment(QObject *parent)
{
    const QString fileName = qEnvironmentVariable(EnvironmentVariable);
    if (fileName.isEmpty())
        return nullptr;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(QStringLiteral("cannot read the script %1").arg(fileName));
        ::_exit(98);
    }
    QStringList steps;
    quint16 discoveryPort = 0;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString step = line.trimmed();
        if (step.isEmpty() || step.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 3 && words[0] == QLatin1String("option") &&
            words[1] == QLatin1String("discovery-port"))
            discoveryPort = quint16(words[2].toUInt());
        else
            steps << step;
    }
    report(QStringLiteral("playing %1 steps").arg(steps.size()));
    auto *autopilot = new TOvAutopilot(steps, parent);
    autopilot->m_discoveryPort = discoveryPort;
    return autopilot;
}

QWidget *TOvAutopilot::window(const QString &name) const
{
    if (name == QLatin1String("*"))
        return QApplication::activeModalWidget();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name && top->isVisible())
            return top;
    }
    return nullptr;
}

QWidget *TOvAutopilot::child(QWidget *window, const QString &name) const
{
    if (QWidget *named = window->findChild<QWidget *>(name))
        return named;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (caption(button) == name && button->isVisible())
            return button;
    }
    return nullptr;
}

void TOvAutopilot::fail(const QString &why)
{
    report(QStringLiteral("step %1 failed: %2").arg(m_next + 1).arg(why));
    ::_exit(98);
}

void TOvAutopilot::tick()
{
    if (m_next >= m_steps.size()) {
        m_timer.stop();
        return;
    }
    // One step at a time, also when a step opens a dialog whose event loop runs this timer.
    m_timer.stop();
    const QStringList words = m_steps[m_next].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (run(words)) {
        report(QStringLiteral("done: %1").arg(m_steps[m_next]));
        ++m_next;
        m_waitedMs = 0;
    } else if ((m_waitedMs += TickMs) > StepTimeoutMs) {
        fail(QStringLiteral("'%1' timed out").arg(m_steps[m_next]));
    }
    if (m_next < m_steps.size())
        m_timer.start();
}

bool TOvAutopilot::run(const QStringList &words)
{
    if (words.size() < 2)
        fail(QStringLiteral("a step needs a command and a window"));
    const QString &command = words[0];
    QWidget *target = window(words[1]);
    if (!target || !target->isEnabled() || target->property("ovBusy").toBool())
        return false;
    // Other work of the window (a message box of its own) comes first.
    if (words[1] != QLatin1String("*") && QApplication::activeModalWidget() &&
        QApplication::activeModalWidget() != target)
        return false;
    if (command == QLatin1String("wait"))
        return true;
    if (command == QLatin1String("title")) {
        report(QStringLiteral("title of %1: %2").arg(words[1], target->windowTitle()));
        return true;
    }
    if (command == QLatin1String("close")) {
        target->close();
        return true;
    }
    if (words.size() < 3)
        fail(QStringLiteral("'%1' needs a child").arg(command));
    QWidget *widget = child(target, words[2]);
    if (!widget)
        return false;
    if (command == QLatin1String("click")) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button)
            fail(QStringLiteral("%1 is no button").arg(words[2]));
        if (!button->isEnabled())
            return false;
        // Clicked from a fresh event, so that a dialog it opens does not run inside this step.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (command == QLatin1String("set")) {
        const QString text = words.mid(3).join(QLatin1Char(' '));
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(text);
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            check->setChecked(text == QLatin1String("1"));
        else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            const int index = combo->findText(text);
            if (index < 0)
                return false;
            combo->setCurrentIndex(index);
        } else {
            fail(QStringLiteral("%1 takes no text").arg(words[2]));
        }
        return true;
    }
    fail(QStringLiteral("unknown command '%1'").arg(command));
    return false;
}
