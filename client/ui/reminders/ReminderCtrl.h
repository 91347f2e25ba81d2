#pragma once

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/main/OvPageCommandTarget.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class TFrmReminder;
class TOvAppPropertiesMng;
class TOvDialogs;
class TOvSoundPlayer;
class Tdm_db;
struct TOvSession;

// The signed-in resource's due reminders: polled on a timer, shown in the always-on-top reminder
// window, dismissed, snoozed or opened from there. "Now" is the program's clock, so that what is
// due and when a snooze ends are decided by one time source.
class TReminderCtrl : public TOvBaseTGViewCtrl, public TOvPageChangeObserver
{
    Q_OBJECT

public:
    enum TCommand
    {
        CmdDismiss = 301,
        CmdDismissAll = 302,
        CmdSnooze = 303,
        CmdOpenTask = 2
    };
    static constexpr const char *Table = "TASK_REMINDER_RESOURCE";
    static constexpr const char *View = "MV_TASK_REMINDER_RESOURCE";
    static constexpr int FocusSettleMs = 50;

    TReminderCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent = nullptr);
    ~TReminderCtrl() override;

    TFrmReminder *window() const { return m_window.get(); }
    static QList<TOvGridColumn> gridColumns();

    // The sound settings; none: no sound.
    void setSettings(const TOvAppPropertiesMng *settings) { m_settings = settings; }
    // Opens the task editor on a task; true when it was saved. Without one "Open Task" is off.
    void setTaskEditor(std::function<bool(qint64 taskId)> editor) { m_taskEditor = std::move(editor); }

    void start(bool on);
    bool started() const { return m_started; }
    void setCheckPeriod(int milliseconds);
    int checkPeriod() const { return m_timer.interval(); }
    bool timerActive() const { return m_timer.isActive(); }
    // The timer's tick: a refresh when started (tests call it to stand for the timer).
    void timerTick();
    // The moment of the user's next reminder that is not due yet, at which the window looks
    // again without waiting for the timer; invalid when there is none.
    QDateTime nextWakeUp() const { return m_nextWakeUp; }

    // The snooze box's value in minutes; nothing when its text is no duration.
    std::optional<int> snoozeMinutes() const;
    int rowCount() const;
    // How many times the reminder sound was started since creation.
    int soundsStarted() const { return m_soundsStarted; }
    TOvSoundPlayer &player() const { return *m_player; }

    // Commands.
    void dismiss();
    void dismissAll();
    void snooze();
    void openTask();

    // The SQL literal of a moment of the program's clock.
    static QString timestampLiteral(const QDateTime &moment);
    // "%d reminders are selected"
    static QString selectionText(int count);

    int deletedEventCode() const override;
    QString keyFieldName() const override { return QStringLiteral("ID_TASK"); }
    bool canRefresh() const override;
    bool isActive() const override { return m_started; }
    bool wantsEvent(const TOvEvent &event) const override;
    void eventReceived(const TOvEvent &event) override;
    void buildWhere() override;
    void endRefresh() override;
    void focusedChanged() override;
    void userChanged() override;
    void actionEditExecute() override { openTask(); }
    void actionEditUpdate(TOvCommandState &state) override;
    void actionNewUpdate(TOvCommandState &state) override { state.enabled = false; }
    void actionDeleteUpdate(TOvCommandState &state) override { state.enabled = false; }
    void actionDuplicateUpdate(TOvCommandState &state) override { state.enabled = false; }

    // Held back while the main page changes.
    void suspend() override;
    void resume() override;

    // What the focus timer runs once the focus has settled: the focused task goes on the bus
    // while the window is shown.
    void announceFocus();

private:
    void afterRefresh();
    void scheduleWakeUp();
    void updateSelectionDisplay();
    QList<qint64> selectedTasks();
    void runAndRefresh();

    Tdm_db &m_dm;
    TOvDialogs &m_messages;
    const TOvSession &m_session;
    const TOvAppPropertiesMng *m_settings = nullptr;
    std::unique_ptr<TFrmReminder> m_window;
    TOvSoundPlayer *m_player = nullptr;
    std::function<bool(qint64)> m_taskEditor;
    QTimer m_timer;
    QTimer m_focusTimer;
    QTimer m_wakeTimer;
    QDateTime m_nextWakeUp;
    bool m_started = false;
    int m_soundsStarted = 0;
};
