#pragma once

#include "domain/settings/OvHotKeys.h"
#include "ui/options/FrmBaseOptions.h"

#include <QColor>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TOvSoundPlayer;

// The program's options: start-up and tray, the duration style, the attachment size limit, the
// three global hot keys, the task list and the two sounds.
class TFrmOptions : public TFrmBaseOptions
{
    Q_OBJECT

public:
    enum TPage
    {
        PageGeneral = 0,
        PageAttachments = 1,
        PageHotkeys = 2,
        PageTaskList = 3,
        PageSounds = 4
    };

    // One row of the hot key page.
    struct THotKeyRow
    {
        QCheckBox *enabled = nullptr;
        QCheckBox *ctrl = nullptr;
        QCheckBox *alt = nullptr;
        QCheckBox *win = nullptr;
        QCheckBox *shift = nullptr;
        QComboBox *key = nullptr;
    };
    // One sound of the sound page.
    struct TSoundRow
    {
        QCheckBox *enabled = nullptr;
        QLineEdit *file = nullptr;
        QToolButton *browse = nullptr;
        QToolButton *play = nullptr;
        QLabel *problem = nullptr;
    };
    enum TSound
    {
        ReminderSound = 0,
        NotificationSound = 1
    };

    TFrmOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent = nullptr);
    ~TFrmOptions() override;

    // Opens the dialog modally on the settings; true when it was saved.
    static bool showOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent);

    // The caption of each hot key row, in slot order.
    static QString hotKeyCaption(int slot);
    // The text that tells that no global hot key can be grabbed on this desktop.
    static QString hotKeysUnavailableText();
    static QString duplicateHotKeyText(const QString &first, const QString &second);
    static QString modifierNeededText(const QString &caption);
    // The hot key a row stands for (key 0 when its list is empty).
    THotKeyRow hotKeyRow(int slot) const { return m_hotKeys.at(slot); }
    TOvHotKey hotKeyOfRow(int slot) const;
    TSoundRow soundRow(int sound) const { return m_sounds.at(sound); }
    TOvSoundPlayer &player() const { return *m_player; }

    QCheckBox *autoStartCheck() const { return m_autoStart; }
    QCheckBox *startupMinimizeCheck() const { return m_startupMinimize; }
    QCheckBox *minimizeToTrayCheck() const { return m_minimizeToTray; }
    QComboBox *durationStyleCombo() const { return m_durationStyle; }
    QSpinBox *maxFileSizeSpin() const { return m_maxFileSize; }
    QSpinBox *rowHeightSpin() const { return m_rowHeight; }
    QCheckBox *highlightOverdueCheck() const { return m_highlightOverdue; }
    QPushButton *overdueColorButton() const { return m_colorButton; }
    QCheckBox *plainTextNoteCheck() const { return m_plainTextNote; }
    QLabel *hotKeysUnavailableLabel() const { return m_hotKeysUnavailable; }

    QColor overdueColor() const { return m_color; }
    void setOverdueColor(const QColor &color);
    // The colour setting's blue-green-red value and back.
    static QColor colorFromSetting(int bgr);
    static int settingFromColor(const QColor &color);

    // Seams for the tests: the file chooser and the colour chooser.
    void setSoundFileChooser(std::function<QString(const QString &current)> chooser)
    {
        m_chooseFile = std::move(chooser);
    }
    void setColorChooser(std::function<QColor(const QColor &current)> chooser)
    {
        m_chooseColor = std::move(chooser);
    }
    // The file chooser button and the play button of a sound.
    void browseSound(int sound);
    void playSound(int sound);

    void loadOptions(TOvAppPropertiesMng &settings) override;
    void saveOptions(TOvAppPropertiesMng &settings) override;
    void validateOptions(bool &valid, QString &message) override;

    // Stops a sound that is playing.
    void done(int result) override;

private:
    QWidget *createGeneralPage();
    QWidget *createAttachmentsPage();
    QWidget *createHotkeysPage();
    QWidget *createTaskListPage();
    QWidget *createSoundsPage();
    QWidget *createSoundRow(int sound, const QString &caption);
    void updateHotKeyRow(int slot);
    void updateSoundRow(int sound);
    void showSoundProblem(int sound, const QString &message);
    // The file the row plays: its own, or the built-in sound for a missing default file.
    QString soundToPlay(int sound) const;
    void checkSoundFile(int sound);

    QCheckBox *m_autoStart = nullptr;
    QCheckBox *m_startupMinimize = nullptr;
    QCheckBox *m_minimizeToTray = nullptr;
    QComboBox *m_durationStyle = nullptr;
    QSpinBox *m_maxFileSize = nullptr;
    std::array<THotKeyRow, TOvHotKeyList::Count> m_hotKeys;
    QLabel *m_hotKeysUnavailable = nullptr;
    QSpinBox *m_rowHeight = nullptr;
    QCheckBox *m_highlightOverdue = nullptr;
    QPushButton *m_colorButton = nullptr;
    QColor m_color;
    QCheckBox *m_plainTextNote = nullptr;
    std::array<TSoundRow, 2> m_sounds;
    TOvSoundPlayer *m_player = nullptr;
    int m_playingSound = -1;
    std::function<QString(const QString &)> m_chooseFile;
    std::function<QColor(const QColor &)> m_chooseColor;
};
