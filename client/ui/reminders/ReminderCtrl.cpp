#include "ui/reminders/ReminderCtrl.h"

#include "data/OvDialogs.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "data/dm_service_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "fb/FbQuery.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"
#include "ui/framework/BaseViewCtrlHelper.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/options/OvSoundPlayer.h"
#include "ui/reminders/FrmReminder.h"
#include "ui/reminders/OvSnoozeDuration.h"
#include "ui/tasks/TaskColumns.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

TReminderCtrl::TReminderCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent)
    : TOvBaseTGViewCtrl(parent), m_dm(dm), m_messages(dialogs), m_session(session),
      m_window(std::make_unique<TFrmReminder>()), m_player(new TOvSoundPlayer(this))
{
    setObjectName(QStringLiteral("ReminderCtrl"));
    setSaveLayoutEnabled(true);
    TSQLQueryData &q = queryData();
    q.setTable(QLatin1String(Table));
    q.setView(QLatin1String(View));
    q.setOrderBy(QStringLiteral("REMINDER_TIME"));

    registerCommand(
        CmdDismiss, [this](TOvCommandState &state) { state.enabled = focusedID() > 0; },
        [this] { dismiss(); });
    registerCommand(
        CmdDismissAll, [this](TOvCommandState &state) { state.enabled = rowCount() > 0; },
        [this] { dismissAll(); });
    registerCommand(
        CmdSnooze,
        [this](TOvCommandState &state) {
            const std::optional<int> minutes = snoozeMinutes();
            // Text still being typed is judged when the command runs.
            state.enabled = focusedID() > 0 && (!minutes || *minutes > 0);
        },
        [this] { snooze(); });
    setAction(CmdDismiss, m_window->actionDismiss());
    setAction(CmdDismissAll, m_window->actionDismissAll());
    setAction(CmdSnooze, m_window->actionSnooze());
    setAction(OvCommandCode::Edit, m_window->actionOpenTask());

    m_window->grid()->setColumns(gridColumns());
    attachGrid(m_window->grid());
    connect(m_window->grid(), &TOvGridView::selectionChanged, this, [this] {
        updateSelectionDisplay();
        scheduleActionUpdate();
    });
    connect(m_window.get(), &TFrmReminder::closeRequested, this, [this] { dismissAll(); });
    connect(m_window.get(), &TFrmReminder::hidden, m_player, &TOvSoundPlayer::stop);
    connect(m_window.get(), &TFrmReminder::snoozeTextChanged, this, [this] { scheduleActionUpdate(); });

    m_timer.setInterval(60000);
    connect(&m_timer, &QTimer::timeout, this, &TReminderCtrl::timerTick);
    m_wakeTimer.setSingleShot(true);
    connect(&m_wakeTimer, &QTimer::timeout, this, &TReminderCtrl::timerTick);
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(FocusSettleMs);
    connect(&m_focusTimer, &QTimer::timeout, this, &TReminderCtrl::announceFocus);

    subscribe(OvEventCode::TaskChanged);
    subscribe(OvEventCode::TaskDeleted);
    subscribe(OvEventCode::UserChanged);
    updateSelectionDisplay();
}

TReminderCtrl::~TReminderCtrl()
{
    m_timer.stop();
    m_wakeTimer.stop();
    m_focusTimer.stop();
}

QList<TOvGridColumn> TReminderCtrl::gridColumns()
{
    auto column = [](const char *field, const QString &caption, int width, bool visible) {
        TOvGridColumn c;
        c.name = QStringLiteral("GVColumn_") + QLatin1String(field);
        c.fieldName = QLatin1String(field);
        c.caption = caption;
        c.width = width;
        c.visible = visible;
        return c;
    };
    TOvGridColumn task = column("DISP_TASK", QStringLiteral("Subject"), 230, true);
    TOvGridColumn priority = column("PRIORITY", QStringLiteral("Priority"), 90, true);
    priority.kind = TOvCellKind::ImageCombo;
    for (const TOvValueItem &item : Tdm_service::priorityList())
        priority.valueList.append(
            {item.value, item.text, OvTaskColumns::priorityIcon(item.value.toInt())}); // as in the task views
    TOvGridColumn due = column("DUE_DATE", QStringLiteral("Due Date"), 160, true);
    TOvGridColumn begin = column("BEGIN_DATE", QStringLiteral("Start Date"), 160, false);
    TOvGridColumn end = column("END_DATE", QStringLiteral("Finish Date"), 160, false);
    TOvGridColumn time = column("REMINDER_TIME", QStringLiteral("Reminder Time"), 160, false);
    TOvGridColumn type = column("TASK_TYPE", QStringLiteral("Type"), 60, false);
    type.hiddenFromCustomization = true;
    return {task, priority, due, begin, end, time, type};
}

// Timer and refresh ----------------------------------------------------------------------------

void TReminderCtrl::start(bool on)
{
    m_started = on;
    if (on) {
        m_timer.start();
    } else {
        m_timer.stop();
        m_wakeTimer.stop();
    }
}

void TReminderCtrl::setCheckPeriod(int milliseconds)
{
    milliseconds = qMax(1, milliseconds);
    if (milliseconds == m_timer.interval())
        return;
    const bool running = m_timer.isActive();
    m_timer.stop();
    m_timer.setInterval(milliseconds);
    if (running || m_started)
        m_timer.start();
}

void TReminderCtrl::timerTick()
{
    if (!m_started)
        return;
    try {
        refresh();
    } catch (const std::exception &error) {
        // A failed poll is reported once by the database module; the next tick tries again.
        Q_UNUSED(error);
    }
}

QString TReminderCtrl::timestampLiteral(const QDateTime &moment)
{
    return QStringLiteral("cast('%1' as timestamp)")
        .arg(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TReminderCtrl::buildWhere()
{
    TOvBaseTGViewCtrl::buildWhere();
    TOvNameValueList &where = queryData().hardWhereItems();
    where.setValue(QStringLiteral("resource"), QStringLiteral("id_resource = %1").arg(currentUserId()));
    where.setValue(QStringLiteral("active"), QStringLiteral("is_active = 1"));
    where.setValue(QStringLiteral("due"),
                   QStringLiteral("reminder_time<=%1").arg(timestampLiteral(TOvClock::currentDateTime())));
    // A deleted item has nothing left to remind of and cannot be opened.
    where.setValue(QStringLiteral("alive"), QStringLiteral("coalesce(is_delete, 0) = 0"));
}

bool TReminderCtrl::canRefresh() const
{
    return !suspended();
}

bool TReminderCtrl::wantsEvent(const TOvEvent &event) const
{
    return m_started && isSubscribed(event.code);
}

void TReminderCtrl::eventReceived(const TOvEvent &event)
{
    Q_UNUSED(event);
    setDirty(true);
}

void TReminderCtrl::userChanged()
{
    if (m_started)
        refresh();
}

int TReminderCtrl::deletedEventCode() const
{
    return 0;
}

int TReminderCtrl::rowCount() const
{
    TOvQueryDataSet *data = dataSet();
    if (!data || !data->isOpen())
        return 0;
    return data->ensureRowCount();
}

void TReminderCtrl::endRefresh()
{
    TOvBaseTGViewCtrl::endRefresh();
    afterRefresh();
}

void TReminderCtrl::afterRefresh()
{
    const int n = rowCount();
    if (m_window->isVisible() && n == 0) {
        m_window->hide();
    } else if (!m_window->isVisible() && n > 0) {
        m_window->show();
        m_window->raise();
        QApplication::alert(m_window.get());
        if (m_settings && m_settings->reminderSoundEnable() && !m_settings->reminderSoundFile().isEmpty()) {
            ++m_soundsStarted;
            // A file that is missing or no sound plays nothing; the options dialog says why.
            m_player->play(
                TOvSoundPlayer::withBuiltIn(m_settings->reminderSoundFile(),
                                            m_settings->folders().soundFile(QStringLiteral("reminder.wav")),
                                            TOvSoundPlayer::builtInReminderSound()));
        }
    }
    updateSelectionDisplay();
    scheduleActionUpdate();
    scheduleWakeUp();
}

void TReminderCtrl::scheduleWakeUp()
{
    m_wakeTimer.stop();
    m_nextWakeUp = {};
    if (!m_started || !m_dm.isConnected() || !m_dm.tr_r().isActive())
        return;
    const QDateTime now = TOvClock::currentDateTime();
    try {
        const QVariant next = TFbQuery::scalar(
            m_dm.tr_r(),
            QStringLiteral("select min(reminder_time) from %1 where id_resource = :r and is_active = 1 and "
                           "reminder_time > %2")
                .arg(QLatin1String(Table), timestampLiteral(now)),
            {{QStringLiteral("r"), m_session.currentUserId}});
        if (next.isNull())
            return;
        m_nextWakeUp = next.toDateTime();
    } catch (const TOvError &) {
        // The timer looks again anyway.
        return;
    }
    // A reminder comes up on its minute, not up to a whole check period later; one further away
    // than the check period is the timer's.
    const qint64 wait = now.msecsTo(m_nextWakeUp) + 1000;
    if (wait > 0 && wait < m_timer.interval())
        m_wakeTimer.start(int(wait));
}

// Selection and focus --------------------------------------------------------------------------

QString TReminderCtrl::selectionText(int count)
{
    return QStringLiteral("%1 reminders are selected").arg(count);
}

QList<qint64> TReminderCtrl::selectedTasks()
{
    if (focusedID() <= 0)
        return {};
    collectSelection(true);
    return selection();
}

void TReminderCtrl::updateSelectionDisplay()
{
    const QList<qint64> tasks = selectedTasks();
    QLabel *label = m_window->taskLabel();
    QFont font = label->font();
    if (tasks.size() == 1) {
        label->setText(focusedValue(QStringLiteral("DISP_TASK")).toString());
        font.setBold(true);
        m_window->taskImage()->show();
    } else {
        label->setText(selectionText(int(tasks.size())));
        font.setBold(false);
        m_window->taskImage()->hide();
    }
    label->setFont(font);
}

void TReminderCtrl::focusedChanged()
{
    TOvBaseTGViewCtrl::focusedChanged();
    updateSelectionDisplay();
    m_focusTimer.start();
}

void TReminderCtrl::announceFocus()
{
    TOvEventManager *bus = eventManager();
    // Like a task view that is not shown, a hidden window leads nobody: a refresh behind it must
    // not pull the task panels (and what is dropped on them) away to a reminder's task.
    if (!bus || !m_window || !m_window->isVisible())
        return;
    const qint64 task = focusedID();
    TOvEventBatch batch(*bus);
    bus->post(OvEventCode::TaskFocusSettled, task > 0 ? task : -1);
    bus->post(OvEventCode::RecordFocusSettled, task > 0 ? task : -1);
}

void TReminderCtrl::suspend()
{
    setSuspended(true);
}

void TReminderCtrl::resume()
{
    setSuspended(false);
    refreshIfPending();
}

// Commands -------------------------------------------------------------------------------------

std::optional<int> TReminderCtrl::snoozeMinutes() const
{
    return TOvSnoozeDuration::parse(m_window->snoozeBox()->currentText());
}

void TReminderCtrl::runAndRefresh()
{
    try {
        executeSQLBatch();
    } catch (const std::exception &error) {
        reportError(error);
    }
    sqlBatch().clear();
    try {
        refresh();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void TReminderCtrl::dismiss()
{
    const QList<qint64> tasks = selectedTasks();
    if (tasks.isEmpty())
        return;
    sqlBatch().clear();
    for (const qint64 task : tasks)
        sqlBatch().append(QStringLiteral("update %1 set is_active=0 where id_task=%2 and id_resource=%3")
                              .arg(QLatin1String(Table))
                              .arg(task)
                              .arg(m_session.currentUserId));
    runAndRefresh();
}

void TReminderCtrl::dismissAll()
{
    sqlBatch().clear();
    sqlBatch().append(QStringLiteral("update %1 set is_active=0 where id_resource=%2")
                          .arg(QLatin1String(Table))
                          .arg(m_session.currentUserId));
    runAndRefresh();
}

void TReminderCtrl::snooze()
{
    const std::optional<int> minutes = snoozeMinutes();
    if (!minutes) {
        m_messages.information(TOvSnoozeDuration::invalidText());
        m_window->snoozeBox()->setFocus();
        return;
    }
    if (*minutes <= 0)
        return;
    const QList<qint64> tasks = selectedTasks();
    if (tasks.isEmpty())
        return;
    const QString days = QString::number(double(*minutes) / 1440.0, 'f', 8);
    const QString now = timestampLiteral(TOvClock::currentDateTime());
    sqlBatch().clear();
    for (const qint64 task : tasks)
        sqlBatch().append(
            QStringLiteral("update %1 set reminder_time = %2+%3 where id_task=%4 and id_resource=%5")
                .arg(QLatin1String(Table), now, days)
                .arg(task)
                .arg(m_session.currentUserId));
    runAndRefresh();
}

void TReminderCtrl::actionEditUpdate(TOvCommandState &state)
{
    state.enabled = m_taskEditor && focusedID() > 0 && selectedTasks().size() == 1;
}

void TReminderCtrl::openTask()
{
    const qint64 task = focusedID();
    if (!m_taskEditor || task <= 0)
        return;
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        bus->post(OvEventCode::RecordOpening, task);
    }
    m_taskEditor(task);
    try {
        refresh();
    } catch (const std::exception &error) {
        reportError(error);
    }
}
