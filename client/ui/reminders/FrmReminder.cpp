#include "ui/reminders/FrmReminder.h"

#include "ui/reminders/OvSnoozeDuration.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmReminder::TFrmReminder(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmReminder"));
    setWindowTitle(QStringLiteral("Reminder"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("appointment-reminder")));
    // Shown over the other windows, never taking the keyboard from where the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    m_taskImage = new QLabel;
    m_taskImage->setObjectName(QStringLiteral("imgTask"));
    m_taskImage->setFixedSize(32, 32);
    m_taskImage->setPixmap(QIcon::fromTheme(QStringLiteral("view-task")).pixmap(32, 32));
    m_taskLabel = new QLabel;
    m_taskLabel->setObjectName(QStringLiteral("lblTask"));
    m_taskLabel->setWordWrap(true);
    m_taskLabel->setTextFormat(Qt::PlainText);
    head->addWidget(m_taskImage);
    head->addWidget(m_taskLabel, 1);
    layout->addLayout(head);

    m_grid = new TOvGridView;
    m_grid->setObjectName(QStringLiteral("ReminderGrid"));
    m_grid->setMultiSelect(true);
    // The columns share the window's width: no empty strip beside the last one.
    m_grid->setColumnAutoWidth(true);
    layout->addWidget(m_grid, 1);

    m_dismiss = new QAction(QStringLiteral("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("ActionDismiss"));
    m_dismissAll = new QAction(QStringLiteral("Dismiss All"), this);
    m_dismissAll->setObjectName(QStringLiteral("ActionDismissAll"));
    m_snoozeAction = new QAction(QStringLiteral("Snooze"), this);
    m_snoozeAction->setObjectName(QStringLiteral("ActionSnooze"));
    m_snoozeAction->setIcon(QIcon::fromTheme(QStringLiteral("chronometer")));
    m_openTask = new QAction(QStringLiteral("Open Task"), this);
    m_openTask->setObjectName(QStringLiteral("ActionOpenTask"));
    m_openTask->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    m_openTask->setShortcut(QKeySequence(Qt::Key_F4));
    m_openTask->setShortcutContext(Qt::WindowShortcut);
    addAction(m_openTask);

    auto *buttons = new QGridLayout;
    buttons->addWidget(addButton(m_dismissAll), 0, 0);
    buttons->addWidget(addButton(m_openTask), 0, 2);
    buttons->addWidget(addButton(m_dismiss), 0, 3);
    auto *snoozeLabel = new QLabel(QStringLiteral("Click Snooze to be reminded again in:"));
    m_snooze = new QComboBox;
    m_snooze->setObjectName(QStringLiteral("cbSnooze"));
    m_snooze->setEditable(true);
    m_snooze->setInsertPolicy(QComboBox::NoInsert);
    m_snooze->addItems(TOvSnoozeDuration::choices());
    m_snooze->setCurrentText(TOvSnoozeDuration::text(TOvSnoozeDuration::DefaultMinutes));
    snoozeLabel->setBuddy(m_snooze);
    buttons->addWidget(snoozeLabel, 1, 0, 1, 3);
    buttons->addWidget(m_snooze, 2, 0, 1, 3);
    buttons->addWidget(addButton(m_snoozeAction), 2, 3);
    buttons->setColumnStretch(1, 1);
    layout->addLayout(buttons);
    connect(m_snooze, &QComboBox::currentTextChanged, this, &TFrmReminder::snoozeTextChanged);

    setTabOrder(m_grid, button(m_dismissAll));
    setTabOrder(button(m_dismissAll), button(m_openTask));
    setTabOrder(button(m_openTask), button(m_dismiss));
    setTabOrder(button(m_dismiss), m_snooze);
    setTabOrder(m_snooze, button(m_snoozeAction));
    resize(560, 340);
    setMinimumSize(440, 280);
}

TFrmReminder::~TFrmReminder() = default;

QPushButton *TFrmReminder::addButton(QAction *action)
{
    auto *button = new QPushButton(action->icon(), action->text());
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(6));
    button->setEnabled(action->isEnabled());
    if (!action->shortcut().isEmpty())
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    m_buttons.append({action, button});
    return button;
}

QPushButton *TFrmReminder::button(QAction *action) const
{
    for (const auto &pair : m_buttons)
        if (pair.first == action)
            return pair.second;
    return nullptr;
}

void TFrmReminder::closeEvent(QCloseEvent *event)
{
    // The controller dismisses every reminder and hides the window once none is left.
    event->ignore();
    emit closeRequested();
}

void TFrmReminder::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}
