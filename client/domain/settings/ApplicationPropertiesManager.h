#pragma once

#include "domain/settings/OvAppFolders.h"
#include "domain/settings/OvHotKeys.h"
#include "domain/settings/OvSecretStore.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TSettings;

// Every setting of the settings file. The order is the order in which they are written.
enum class TOvSetting
{
    URL,
    User,
    Password,
    Remember,
    LastUserID,
    InitialAdminPassword,
    MaxFileSize,
    MinimizeToTray,
    AutoStart,
    RowHeight,
    DTRoundType,
    ReminderSoundEnable,
    ReminderSoundFile,
    NotificationSoundEnable,
    NotificationSoundFile,
    CheckNotificationPeriod,
    CheckReminderPeriod,
    HighlightOverdueTask,
    OverdueTaskColor,
    ViewNoteAsPlainText,
    StartupMinimize,
    Count
};

// A setting's place in the file and its default. Defaults that are paths depend on the folders.
struct TOvSettingDef
{
    enum TPathDefault
    {
        NoPath,
        DefaultDatabase,
        ReminderSound,
        NotificationSound
    };

    TOvSetting id;
    QString section;
    QString key;
    QVariant defaultValue; // its type is the setting's type
    TPathDefault pathDefault = NoPath;
};

// The client's per-user settings: where its files live, the values of the settings file, the
// three global hot keys, the start with the user's session and the text of durations.
//
// The database password goes to the desktop's keyring when one answers and is then left out of
// the settings file; without a keyring it stays in the file, which only the user may read.
class TOvAppPropertiesMng
{
public:
    enum TDurationStyle
    {
        DurationDefault = 0,
        DurationInHours = 1,
        DurationInDays = 2
    };

    // Creates missing folders and loads every setting.
    TOvAppPropertiesMng(TOvAppFolders folders, std::unique_ptr<TOvSecretStore> secrets);
    ~TOvAppPropertiesMng();
    TOvAppPropertiesMng(const TOvAppPropertiesMng &) = delete;
    TOvAppPropertiesMng &operator=(const TOvAppPropertiesMng &) = delete;

    // The settings table, in file order.
    static const std::array<TOvSettingDef, size_t(TOvSetting::Count)> &definitions();
    static const TOvSettingDef &definition(TOvSetting id);
    // The default of a setting for these folders.
    QVariant defaultValue(TOvSetting id) const;

    const TOvAppFolders &folders() const { return m_folders; }

    // Reads every setting (missing or unreadable ones give their defaults) and the hot keys, then
    // signals a change. Never fails.
    void load();
    // Writes every setting, applies autoStart and saves the hot keys. All three are tried; the
    // first failure is then thrown as TOvError.
    void save();

    // The change handler runs on Changed, or once at the end of the outermost update bracket.
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }
    void beginUpdate();
    void endUpdate();
    void changed();

    // Any setting by its id (no change signal).
    QVariant value(TOvSetting id) const { return m_values.at(size_t(id)); }
    void setValue(TOvSetting id, const QVariant &value);

    QString url() const { return value(TOvSetting::URL).toString(); }
    void setURL(const QString &v) { setValue(TOvSetting::URL, v); }
    QString user() const { return value(TOvSetting::User).toString(); }
    void setUser(const QString &v) { setValue(TOvSetting::User, v); }
    QString password() const { return value(TOvSetting::Password).toString(); }
    void setPassword(const QString &v);
    bool remember() const { return value(TOvSetting::Remember).toBool(); }
    void setRemember(bool v) { setValue(TOvSetting::Remember, v); }
    int lastUserID() const { return value(TOvSetting::LastUserID).toInt(); }
    void setLastUserID(int v) { setValue(TOvSetting::LastUserID, v); }
    // The administrator's password in a database this client creates; the login dialog names it.
    QString initialAdminPassword() const { return value(TOvSetting::InitialAdminPassword).toString(); }
    int maxFileSize() const { return value(TOvSetting::MaxFileSize).toInt(); }
    void setMaxFileSize(int v) { setValue(TOvSetting::MaxFileSize, v); }
    bool autoStart() const { return value(TOvSetting::AutoStart).toBool(); }
    void setAutoStart(bool v) { setValue(TOvSetting::AutoStart, v); }
    bool startupMinimize() const { return value(TOvSetting::StartupMinimize).toBool(); }
    void setStartupMinimize(bool v) { setValue(TOvSetting::StartupMinimize, v); }
    bool reminderSoundEnable() const { return value(TOvSetting::ReminderSoundEnable).toBool(); }
    void setReminderSoundEnable(bool v) { setValue(TOvSetting::ReminderSoundEnable, v); }
    QString reminderSoundFile() const { return value(TOvSetting::ReminderSoundFile).toString(); }
    void setReminderSoundFile(const QString &v) { setValue(TOvSetting::ReminderSoundFile, v); }
    bool notificationSoundEnable() const { return value(TOvSetting::NotificationSoundEnable).toBool(); }
    void setNotificationSoundEnable(bool v) { setValue(TOvSetting::NotificationSoundEnable, v); }
    QString notificationSoundFile() const { return value(TOvSetting::NotificationSoundFile).toString(); }
    void setNotificationSoundFile(const QString &v) { setValue(TOvSetting::NotificationSoundFile, v); }
    int checkNotificationPeriod() const { return value(TOvSetting::CheckNotificationPeriod).toInt(); }
    void setCheckNotificationPeriod(int v) { setValue(TOvSetting::CheckNotificationPeriod, v); }
    int checkReminderPeriod() const { return value(TOvSetting::CheckReminderPeriod).toInt(); }
    void setCheckReminderPeriod(int v) { setValue(TOvSetting::CheckReminderPeriod, v); }

    // These signal Changed when the value differs.
    int dtRoundType() const { return value(TOvSetting::DTRoundType).toInt(); }
    void setDTRoundType(int v) { setSignalling(TOvSetting::DTRoundType, v); }
    int overdueTaskColor() const { return value(TOvSetting::OverdueTaskColor).toInt(); }
    void setOverdueTaskColor(int v) { setSignalling(TOvSetting::OverdueTaskColor, v); }
    bool highlightOverdueTask() const { return value(TOvSetting::HighlightOverdueTask).toBool(); }
    void setHighlightOverdueTask(bool v) { setSignalling(TOvSetting::HighlightOverdueTask, v); }
    bool minimizeToTray() const { return value(TOvSetting::MinimizeToTray).toBool(); }
    void setMinimizeToTray(bool v) { setSignalling(TOvSetting::MinimizeToTray, v); }
    int rowHeight() const { return value(TOvSetting::RowHeight).toInt(); }
    void setRowHeight(int v) { setSignalling(TOvSetting::RowHeight, v); }
    bool viewNoteAsPlainText() const { return value(TOvSetting::ViewNoteAsPlainText).toBool(); }
    void setViewNoteAsPlainText(bool v) { setSignalling(TOvSetting::ViewNoteAsPlainText, v); }

    // Global hot keys: the component that grabs them and the three commands they run.
    void setAMHotKeys(TOvGlobalHotKeys *component) { m_hotKeyComponent = component; }
    TOvGlobalHotKeys *amHotKeys() const { return m_hotKeyComponent; }
    void setHotKeyOnRestore(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::Restore] = std::move(command);
    }
    void setHotKeyOnHide(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::Minimize] = std::move(command);
    }
    void setHotKeyOnNewTask(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::NewTask] = std::move(command);
    }
    const TOvHotKeyList &hotKeys() const { return m_hotKeys; }
    // Changes one entry and, once the hot keys are registered, registers it again.
    void setHotKey(int slot, const TOvHotKey &hotKey);
    // Hands every active entry with its command to the component (released slots otherwise).
    void registerHotKeys();

    // The stored layout version, -1 when none is stored; storeLayoutVersion writes the current one.
    int layoutVersion() const;
    void storeLayoutVersion() const;

    // A duration in days as text in the style given (0, 1 or 2; others as 1), or in dtRoundType.
    static QString durationText(int style, double days);
    QString durationText(double days) const { return durationText(dtRoundType(), days); }

    // The keyring entry of the password of this settings file.
    QString passwordSecretKey() const;

private:
    void setSignalling(TOvSetting id, const QVariant &value);
    void registerHotKey(int slot);
    void loadPassword(const TSettings &file);
    void savePassword(TSettings &file);

    TOvAppFolders m_folders;
    std::unique_ptr<TOvSecretStore> m_secrets;
    std::array<QVariant, size_t(TOvSetting::Count)> m_values;
    TOvHotKeyList m_hotKeys;

    std::function<void()> m_onChange;
    int m_updateCount = 0;
    bool m_changePending = false;

    TOvGlobalHotKeys *m_hotKeyComponent = nullptr;
    std::array<std::function<void()>, TOvHotKeyList::Count> m_hotKeyCommands;
    bool m_hotKeysRegistered = false;

    // The keyring was there but could not be read: the password in use is a stand-in that must
    // not overwrite the stored one.
    bool m_passwordUnknown = false;
    // The password the keyring is known to hold, so an unchanged one is not written again.
    std::optional<QString> m_keyringPassword;
};
