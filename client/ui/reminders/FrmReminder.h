#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TOvGridView;

// The reminder window: always on top, the due reminders in a grid, the focused task's name and
// picture, the snooze duration and the four commands. Closing it with its close box asks for
// "Dismiss All"; hiding it stops the sound.
class TFrmReminder : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmReminder(QWidget *parent = nullptr);
    ~TFrmReminder() override;

    TOvGridView *grid() const { return m_grid; }
    QLabel *taskLabel() const { return m_taskLabel; }
    QLabel *taskImage() const { return m_taskImage; }
    QComboBox *snoozeBox() const { return m_snooze; }
    QAction *actionDismiss() const { return m_dismiss; }
    QAction *actionDismissAll() const { return m_dismissAll; }
    QAction *actionSnooze() const { return m_snoozeAction; }
    QAction *actionOpenTask() const { return m_openTask; }
    QPushButton *button(QAction *action) const;

signals:
    void closeRequested();
    void hidden();
    void snoozeTextChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPushButton *addButton(QAction *action);

    TOvGridView *m_grid = nullptr;
    QLabel *m_taskLabel = nullptr;
    QLabel *m_taskImage = nullptr;
    QComboBox *m_snooze = nullptr;
    QAction *m_dismiss = nullptr;
    QAction *m_dismissAll = nullptr;
    QAction *m_snoozeAction = nullptr;
    QAction *m_openTask = nullptr;
    QList<QPair<QAction *, QPushButton *>> m_buttons;
};
