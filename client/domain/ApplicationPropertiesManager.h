#pragma once

#include "OvAppFolders.h"
#include "OvHotKeys.h"
#include "OvSecretStore.h"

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
    static const std::array<TOvSettingDef, size_t(TOvSetting::Count)> &Definitions();
    static const TOvSettingDef &Definition(TOvSetting id);
    // The default of a setting for these folders.
    QVariant DefaultValue(TOvSetting id) const;

    const TOvAppFolders &Folders() const { return m_folders; }

    // Reads every setting (missing or unreadable ones give their defaults) and the hot keys, then
    // signals a change. Never fails.
    void Load();
    // Writes every setting, applies AutoStart and saves the hot keys. All three are tried; the
    // first failure is then thrown as TOvError.
    void Save();

    // The change handler runs on Changed, or once at the end of the outermost update bracket.
    void SetOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }
    void BeginUpdate();
    void EndUpdate();
    void Changed();

    // Any setting by its id (no change signal).
    QVariant Value(TOvSetting id) const { return m_values.at(size_t(id)); }
    void SetValue(TOvSetting id, const QVariant &value);

    QString URL() const { return Value(TOvSetting::URL).toString(); }
    void SetURL(const QString &v) { SetValue(TOvSetting::URL, v); }
    QString User() const { return Value(TOvSetting::User).toString(); }
    void SetUser(const QString &v) { SetValue(TOvSetting::User, v); }
    QString Password() const { return Value(TOvSetting::Password).toString(); }
    void SetPassword(const QString &v);
    bool Remember() const { return Value(TOvSetting::Remember).toBool(); }
    void SetRemember(bool v) { SetValue(TOvSetting::Remember, v); }
    int LastUserID() const { return Value(TOvSetting::LastUserID).toInt(); }
    void SetLastUserID(int v) { SetValue(TOvSetting::LastUserID, v); }
    // The administrator's password in a database this client creates; the login dialog names it.
    QString InitialAdminPassword() const { return Value(TOvSetting::InitialAdminPassword).toString(); }
    int MaxFileSize() const { return Value(TOvSetting::MaxFileSize).toInt(); }
    void SetMaxFileSize(int v) { SetValue(TOvSetting::MaxFileSize, v); }
    bool AutoStart() const { return Value(TOvSetting::AutoStart).toBool(); }
    void SetAutoStart(bool v) { SetValue(TOvSetting::AutoStart, v); }
    bool StartupMinimize() const { return Value(TOvSetting::StartupMinimize).toBool(); }
    void SetStartupMinimize(bool v) { SetValue(TOvSetting::StartupMinimize, v); }
    bool ReminderSoundEnable() const { return Value(TOvSetting::ReminderSoundEnable).toBool(); }
    void SetReminderSoundEnable(bool v) { SetValue(TOvSetting::ReminderSoundEnable, v); }
    QString ReminderSoundFile() const { return Value(TOvSetting::ReminderSoundFile).toString(); }
    void SetReminderSoundFile(const QString &v) { SetValue(TOvSetting::ReminderSoundFile, v); }
    bool NotificationSoundEnable() const { return Value(TOvSetting::NotificationSoundEnable).toBool(); }
    void SetNotificationSoundEnable(bool v) { SetValue(TOvSetting::NotificationSoundEnable, v); }
    QString NotificationSoundFile() const { return Value(TOvSetting::NotificationSoundFile).toString(); }
    void SetNotificationSoundFile(const QString &v) { SetValue(TOvSetting::NotificationSoundFile, v); }
    int CheckNotificationPeriod() const { return Value(TOvSetting::CheckNotificationPeriod).toInt(); }
    void SetCheckNotificationPeriod(int v) { SetValue(TOvSetting::CheckNotificationPeriod, v); }
    int CheckReminderPeriod() const { return Value(TOvSetting::CheckReminderPeriod).toInt(); }
    void SetCheckReminderPeriod(int v) { SetValue(TOvSetting::CheckReminderPeriod, v); }

    // These signal Changed when the value differs.
    int DTRoundType() const { return Value(TOvSetting::DTRoundType).toInt(); }
    void SetDTRoundType(int v) { SetSignalling(TOvSetting::DTRoundType, v); }
    int OverdueTaskColor() const { return Value(TOvSetting::OverdueTaskColor).toInt(); }
    void SetOverdueTaskColor(int v) { SetSignalling(TOvSetting::OverdueTaskColor, v); }
    bool HighlightOverdueTask() const { return Value(TOvSetting::HighlightOverdueTask).toBool(); }
    void SetHighlightOverdueTask(bool v) { SetSignalling(TOvSetting::HighlightOverdueTask, v); }
    bool MinimizeToTray() const { return Value(TOvSetting::MinimizeToTray).toBool(); }
    void SetMinimizeToTray(bool v) { SetSignalling(TOvSetting::MinimizeToTray, v); }
    int RowHeight() const { return Value(TOvSetting::RowHeight).toInt(); }
    void SetRowHeight(int v) { SetSignalling(TOvSetting::RowHeight, v); }
    bool ViewNoteAsPlainText() const { return Value(TOvSetting::ViewNoteAsPlainText).toBool(); }
    void SetViewNoteAsPlainText(bool v) { SetSignalling(TOvSetting::ViewNoteAsPlainText, v); }

    // Global hot keys: the component that grabs them and the three commands they run.
    void SetAMHotKeys(TOvGlobalHotKeys *component) { m_hotKeyComponent = component; }
    TOvGlobalHotKeys *AMHotKeys() const { return m_hotKeyComponent; }
    void SetHotKeyOnRestore(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::Restore] = std::move(command);
    }
    void SetHotKeyOnHide(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::Minimize] = std::move(command);
    }
    void SetHotKeyOnNewTask(std::function<void()> command)
    {
        m_hotKeyCommands[TOvHotKeyList::NewTask] = std::move(command);
    }
    const TOvHotKeyList &HotKeys() const { return m_hotKeys; }
    // Changes one entry and, once the hot keys are registered, registers it again.
    void SetHotKey(int slot, const TOvHotKey &hotKey);
    // Hands every active entry with its command to the component (released slots otherwise).
    void RegisterHotKeys();

    // The stored layout version, -1 when none is stored; StoreLayoutVersion writes the current one.
    int LayoutVersion() const;
    void StoreLayoutVersion() const;

    // A duration in days as text in the style given (0, 1 or 2; others as 1), or in DTRoundType.
    static QString DurationText(int style, double days);
    QString DurationText(double days) const { return DurationText(DTRoundType(), days); }

    // The keyring entry of the password of this settings file.
    QString PasswordSecretKey() const;

private:
    void SetSignalling(TOvSetting id, const QVariant &value);
    void RegisterHotKey(int slot);
    void LoadPassword(const TSettings &file);
    void SavePassword(TSettings &file);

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
