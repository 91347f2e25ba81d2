#include "domain/settings/ApplicationPropertiesManager.h"

#include "domain/settings/OvAutoStart.h"
#include "domain/settings/Settings.h"
#include "shared/OvError.h"

#include <cmath>
#include <optional>

namespace {

const QString DatabaseSection = QStringLiteral("Database");
const QString PasswordKey = QStringLiteral("password");
// Set while the password lives in the keyring, so that a keyring that cannot be reached later
// is not mistaken for "no password stored" and the default is not written over it.
const QString PasswordInKeyringKey = QStringLiteral("PasswordInKeyring");

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 MsPerHour = 3600000;
constexpr qint64 MsPerMinute = 60000;

} // namespace

const std::array<TOvSettingDef, size_t(TOvSetting::Count)> &TOvAppPropertiesMng::definitions()
{
    using S = TOvSetting;
    using D = TOvSettingDef;
    const QString db = DatabaseSection;
    const QString general = QStringLiteral("General");
    const QString taskList = QStringLiteral("TaskList");
    static const std::array<TOvSettingDef, size_t(TOvSetting::Count)> table = {{
        {S::URL, db, QStringLiteral("URL"), QString(), D::DefaultDatabase},
        {S::User, db, QStringLiteral("user"), QStringLiteral("sysdba")},
        // The database server password a new client starts with.
        {S::Password, db, PasswordKey, QStringLiteral("plovdaxen")},
        {S::Remember, db, QStringLiteral("remember"), false},
        {S::LastUserID, db, QStringLiteral("LastUserID"), -1},
        {S::InitialAdminPassword, db, QStringLiteral("InitialAdminPassword"), QStringLiteral("admin")},
        {S::MaxFileSize, QStringLiteral("Attachment"), QStringLiteral("MaxFileSize"), 20},
        {S::MinimizeToTray, general, QStringLiteral("MinimizeToTray"), false},
        {S::AutoStart, general, QStringLiteral("AutoStart"), false},
        {S::RowHeight, general, QStringLiteral("RowHeight"), 22},
        {S::DTRoundType, general, QStringLiteral("DTRoundType"), 1},
        {S::ReminderSoundEnable, general, QStringLiteral("ReminderSoundEnable"), true},
        {S::ReminderSoundFile, general, QStringLiteral("ReminderSoundFile"), QString(), D::ReminderSound},
        {S::NotificationSoundEnable, general, QStringLiteral("NotificationSoundEnable"), true},
        {S::NotificationSoundFile, general, QStringLiteral("NotificationSoundFile"), QString(),
         D::NotificationSound},
        {S::CheckNotificationPeriod, general, QStringLiteral("CheckNotificationPeriod"), 60000},
        {S::CheckReminderPeriod, general, QStringLiteral("CheckReminderPeriod"), 60000},
        {S::HighlightOverdueTask, taskList, QStringLiteral("HighlightOverdueTask"), true},
        // Blue-green-red: red 255, green 163, blue 70.
        {S::OverdueTaskColor, taskList, QStringLiteral("OverdueTaskColor"), 4629503},
        {S::ViewNoteAsPlainText, taskList, QStringLiteral("ViewNoteAsPlainText"), false},
        {S::StartupMinimize, general, QStringLiteral("StartupMinimize"), false},
    }};
    return table;
}

const TOvSettingDef &TOvAppPropertiesMng::definition(TOvSetting id)
{
    const TOvSettingDef &def = definitions().at(size_t(id));
    Q_ASSERT(def.id == id);
    return def;
}

TOvAppPropertiesMng::TOvAppPropertiesMng(TOvAppFolders folders, std::unique_ptr<TOvSecretStore> secrets)
    : m_folders(std::move(folders)),
      m_secrets(secrets ? std::move(secrets) : std::make_unique<TOvNoSecretStore>())
{
    m_folders.createFolders();
    load();
}

TOvAppPropertiesMng::~TOvAppPropertiesMng() = default;

QVariant TOvAppPropertiesMng::defaultValue(TOvSetting id) const
{
    const TOvSettingDef &def = definition(id);
    switch (def.pathDefault) {
    case TOvSettingDef::DefaultDatabase:
        return m_folders.defaultDatabaseFile();
    case TOvSettingDef::ReminderSound:
        return m_folders.soundFile(QStringLiteral("reminder.wav"));
    case TOvSettingDef::NotificationSound:
        return m_folders.soundFile(QStringLiteral("notification.wav"));
    case TOvSettingDef::NoPath:
        break;
    }
    return def.defaultValue;
}

void TOvAppPropertiesMng::load()
{
    const TSettings file(m_folders.settingsFile());
    for (const TOvSettingDef &def : definitions()) {
        if (def.id == TOvSetting::Password)
            continue;
        const QVariant defaultValue = this->defaultValue(def.id);
        const QVariant stored = file.readValue(def.section, def.key, defaultValue);
        m_values[size_t(def.id)] = stored.isValid() ? stored : defaultValue;
    }
    loadPassword(file);
    m_hotKeys.load(m_folders.hotKeyFile());
    if (m_hotKeysRegistered)
        registerHotKeys();
    changed();
}

void TOvAppPropertiesMng::loadPassword(const TSettings &file)
{
    const TOvSettingDef &def = definition(TOvSetting::Password);
    QVariant &value = m_values[size_t(TOvSetting::Password)];
    value = def.defaultValue;
    m_passwordUnknown = false;
    m_keyringPassword.reset();

    if (file.hasKey(DatabaseSection, PasswordKey)) {
        value = file.readString(DatabaseSection, PasswordKey);
        return;
    }
    if (!file.readBool(DatabaseSection, PasswordInKeyringKey, false))
        return;
    if (const std::optional<QString> stored = m_secrets->read(passwordSecretKey())) {
        value = *stored;
        m_keyringPassword = stored;
        return;
    }
    // Stored in the keyring, which did not give it: keep the default as a stand-in but never
    // save it over the real one.
    m_passwordUnknown = true;
}

void TOvAppPropertiesMng::setPassword(const QString &v)
{
    setValue(TOvSetting::Password, v);
}

void TOvAppPropertiesMng::savePassword(TSettings &file)
{
    if (m_passwordUnknown)
        return; // the file keeps pointing at the keyring
    const QString password = this->password();
    if (m_secrets->isAvailable() &&
        (m_keyringPassword == password || m_secrets->write(passwordSecretKey(), password))) {
        m_keyringPassword = password;
        file.removeKey(DatabaseSection, PasswordKey);
        file.writeValue(DatabaseSection, PasswordInKeyringKey, true);
        return;
    }
    m_keyringPassword.reset();
    file.writeValue(DatabaseSection, PasswordKey, password);
    file.removeKey(DatabaseSection, PasswordInKeyringKey);
}

void TOvAppPropertiesMng::save()
{
    std::optional<TOvError> firstError;
    auto attempt = [&](const auto &step) {
        try {
            step();
        } catch (const TOvError &e) {
            if (!firstError)
                firstError = e;
        }
    };

    attempt([&] {
        // Read again so that sections kept by others in the same file survive.
        TSettings file(m_folders.settingsFile());
        for (const TOvSettingDef &def : definitions()) {
            // Read when an administrator puts it in the file, never written by the client.
            if (def.id == TOvSetting::InitialAdminPassword)
                continue;
            if (def.id == TOvSetting::Password)
                savePassword(file);
            else
                file.writeValue(def.section, def.key, m_values[size_t(def.id)]);
        }
        file.save(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    attempt([&] { TOvAutoStart(m_folders.autoStartFile(), m_folders.programFile()).apply(autoStart()); });
    attempt([&] { m_hotKeys.save(m_folders.hotKeyFile()); });
    if (firstError)
        throw *firstError;
}

void TOvAppPropertiesMng::beginUpdate()
{
    ++m_updateCount;
}

void TOvAppPropertiesMng::endUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0 && m_changePending) {
        m_changePending = false;
        if (m_onChange)
            m_onChange();
    }
}

void TOvAppPropertiesMng::changed()
{
    if (m_updateCount > 0) {
        m_changePending = true;
        return;
    }
    if (m_onChange)
        m_onChange();
}

void TOvAppPropertiesMng::setValue(TOvSetting id, const QVariant &value)
{
    QVariant typed = value;
    typed.convert(definition(id).defaultValue.metaType());
    m_values[size_t(id)] = typed;
    if (id == TOvSetting::Password)
        m_passwordUnknown = false; // a password given is the one to keep
}

void TOvAppPropertiesMng::setSignalling(TOvSetting id, const QVariant &value)
{
    QVariant typed = value;
    typed.convert(definition(id).defaultValue.metaType());
    if (m_values[size_t(id)] == typed)
        return;
    m_values[size_t(id)] = typed;
    changed();
}

void TOvAppPropertiesMng::setHotKey(int slot, const TOvHotKey &hotKey)
{
    m_hotKeys.set(slot, hotKey);
    if (m_hotKeysRegistered)
        registerHotKey(slot);
}

void TOvAppPropertiesMng::registerHotKeys()
{
    m_hotKeysRegistered = true;
    for (int slot = 0; slot < TOvHotKeyList::Count; ++slot)
        registerHotKey(slot);
}

void TOvAppPropertiesMng::registerHotKey(int slot)
{
    if (!m_hotKeyComponent)
        return;
    const TOvHotKey &hotKey = m_hotKeys.at(slot);
    if (!hotKey.isActive() || !m_hotKeyCommands[slot]) {
        m_hotKeyComponent->unregister(slot);
        return;
    }
    // Looked up when pressed, so a command bound later is the one that runs.
    m_hotKeyComponent->registerHotKey(slot, hotKey, [this, slot] {
        if (m_hotKeyCommands[slot])
            m_hotKeyCommands[slot]();
    });
}

int TOvAppPropertiesMng::layoutVersion() const
{
    const TSettings file(m_folders.layoutVersionFile());
    return int(file.readInteger(QStringLiteral("General"), QStringLiteral("Version"), -1));
}

void TOvAppPropertiesMng::storeLayoutVersion() const
{
    TSettings file(m_folders.layoutVersionFile());
    file.writeValue(QStringLiteral("General"), QStringLiteral("Version"),
                    TOvAppFolders::CurrentLayoutVersion);
    file.save();
}

QString TOvAppPropertiesMng::passwordSecretKey() const
{
    return QStringLiteral("Database password of ") + m_folders.settingsFile();
}

QString TOvAppPropertiesMng::durationText(int style, double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 1e12)
        return {};
    // Whole milliseconds first, so that a day fraction just below a full hour or day is read as
    // that hour or day instead of giving "24h" or "59m" from rounding noise.
    const qint64 ms = std::llround(std::fabs(days) * double(MsPerDay));
    const qint64 wholeDays = ms / MsPerDay;
    const qint64 hour = (ms % MsPerDay) / MsPerHour;
    const qint64 minute = (ms % MsPerHour) / MsPerMinute;

    QString text = days < 0 && ms > 0 ? QStringLiteral("-") : QString();
    switch (style) {
    case DurationDefault:
        if (wholeDays > 0)
            text += QString::number(wholeDays) + u'd';
        if (hour > 0)
            text += u' ' + QString::number(hour) + u'h';
        if (minute != 0)
            text += u' ' + QString::number(minute) + u'm';
        return text;
    case DurationInDays: {
        // Rounded to the nearest hour as a whole, so 1 day 23 hours 45 minutes is 2d 0h.
        const qint64 hours = (ms + MsPerHour / 2) / MsPerHour;
        return text + QString::number(hours / 24) + QStringLiteral("d ") + QString::number(hours % 24) + u'h';
    }
    case DurationInHours:
    default:
        return text + QString::number(wholeDays * 24 + hour) + QStringLiteral("h ") +
               QString::number(minute) + u'm';
    }
}
