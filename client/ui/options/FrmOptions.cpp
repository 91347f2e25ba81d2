#include "ui/options/FrmOptions.h"

#include "data/OvDialogs.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "ui/main/OvX11HotKeys.h"
#include "ui/options/OvSoundPlayer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QWidget *pageWidget(QVBoxLayout *&layout)
{
    auto *page = new QWidget;
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    return page;
}

// Keys that type text: grabbed without Ctrl, Alt or Win they would be taken from every program.
bool typesText(int key)
{
    const QString name = TOvHotKeyKeys::name(key);
    if (name.size() == 1)
        return true; // digits and letters
    return name == QLatin1String("Space") || name.startsWith(QLatin1String("Numpad")) ||
           name == QLatin1String("Return") || name == QLatin1String("Tab") || name == QLatin1String("Back");
}
} // namespace

TFrmOptions::TFrmOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseOptions(settings, dialogs, parent), m_player(new TOvSoundPlayer(this))
{
    const auto icon = [](const char *name) { return QIcon::fromTheme(QString::fromLatin1(name)); };
    addPage(QStringLiteral("General"), createGeneralPage(), icon("preferences-system"));
    addPage(QStringLiteral("Attachments"), createAttachmentsPage(), icon("mail-attachment"));
    addPage(QStringLiteral("Global Hotkeys"), createHotkeysPage(), icon("configure-shortcuts"));
    addPage(QStringLiteral("Task List"), createTaskListPage(), icon("view-list-details"));
    addPage(QStringLiteral("Sounds"), createSoundsPage(), icon("preferences-desktop-sound"));

    m_chooseFile = [this](const QString &current) {
        QFileDialog dialog(this, QStringLiteral("Select Sound File"), QFileInfo(current).absolutePath());
        dialog.setNameFilter(QStringLiteral("Media Files (*.wav)"));
        dialog.setDefaultSuffix(QStringLiteral("wav"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!current.isEmpty())
            dialog.selectFile(current);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().constFirst()
                   : QString();
    };
    m_chooseColor = [this](const QColor &current) {
        return QColorDialog::getColor(current, this, QStringLiteral("Color"));
    };
    connect(m_player, &TOvSoundPlayer::failed, this, [this](const QString &message) {
        if (m_playingSound >= 0)
            showSoundProblem(m_playingSound, message);
    });

    // The hot key rows are the widest page; nothing needs the height of a tall window.
    setMinimumSize(660, 330);
    resize(700, 370);
    load();
}

TFrmOptions::~TFrmOptions() = default;

bool TFrmOptions::showOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent)
{
    TFrmOptions dialog(settings, dialogs, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString TFrmOptions::hotKeyCaption(int slot)
{
    switch (slot) {
    case TOvHotKeyList::Restore:
        return QStringLiteral("Restore from tray");
    case TOvHotKeyList::Minimize:
        return QStringLiteral("Minimize to tray");
    default:
        return QStringLiteral("Create new task");
    }
}

QString TFrmOptions::hotKeysUnavailableText()
{
    return QStringLiteral("Global hot keys are not available on this desktop: no key can be reserved "
                          "for the program. The settings are kept for a desktop that allows them.");
}

QString TFrmOptions::duplicateHotKeyText(const QString &first, const QString &second)
{
    return QStringLiteral("\"%1\" and \"%2\" have the same hot key. Choose a different key for one of them.")
        .arg(first, second);
}

QString TFrmOptions::modifierNeededText(const QString &caption)
{
    return QStringLiteral("The hot key of \"%1\" needs Ctrl, Alt or Win: without one it would take the key "
                          "away from every other program.")
        .arg(caption);
}

// Pages ----------------------------------------------------------------------------------------

QWidget *TFrmOptions::createGeneralPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWidget(layout);
    m_autoStart = new QCheckBox(QStringLiteral("Automatically load program on Windows startup"));
    m_autoStart->setObjectName(QStringLiteral("cbAutoStart"));
    m_startupMinimize = new QCheckBox(QStringLiteral("Run program minimized"));
    m_startupMinimize->setObjectName(QStringLiteral("cbStartupMinimize"));
    m_minimizeToTray = new QCheckBox(QStringLiteral("Minimize to tray"));
    m_minimizeToTray->setObjectName(QStringLiteral("cbMinimizeToTray"));
    layout->addWidget(m_autoStart);
    layout->addWidget(m_startupMinimize);
    layout->addWidget(m_minimizeToTray);
    layout->addSpacing(8);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Format Estimated&&Actual time:"));
    m_durationStyle = new QComboBox;
    m_durationStyle->setObjectName(QStringLiteral("cbDTRoundType"));
    m_durationStyle->addItem(QStringLiteral("Default"), 0);
    m_durationStyle->addItem(QStringLiteral("In Hours"), 1);
    m_durationStyle->addItem(QStringLiteral("In Days"), 2);
    // The doubled ampersand shows as one.
    label->setBuddy(m_durationStyle);
    row->addWidget(label);
    row->addWidget(m_durationStyle);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TFrmOptions::createAttachmentsPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWidget(layout);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("File size limit:"));
    m_maxFileSize = new QSpinBox;
    m_maxFileSize->setObjectName(QStringLiteral("seMaxFileSize"));
    m_maxFileSize->setRange(1, 100);
    label->setBuddy(m_maxFileSize);
    row->addWidget(label);
    row->addWidget(m_maxFileSize);
    row->addWidget(new QLabel(QStringLiteral("MB")));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TFrmOptions::createHotkeysPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWidget(layout);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    QStringList keyNames;
    for (int key = 1; key <= TOvHotKeyKeys::Count; ++key)
        keyNames << TOvHotKeyKeys::name(key);
    for (int slot = 0; slot < TOvHotKeyList::Count; ++slot) {
        THotKeyRow &row = m_hotKeys[slot];
        const QString prefix = QStringLiteral("HotKey%1").arg(slot);
        row.enabled = new QCheckBox(hotKeyCaption(slot));
        row.enabled->setObjectName(prefix + QStringLiteral("Enabled"));
        row.ctrl = new QCheckBox(QStringLiteral("Ctrl"));
        row.ctrl->setObjectName(prefix + QStringLiteral("Ctrl"));
        row.alt = new QCheckBox(QStringLiteral("Alt"));
        row.alt->setObjectName(prefix + QStringLiteral("Alt"));
        row.win = new QCheckBox(QStringLiteral("Win"));
        row.win->setObjectName(prefix + QStringLiteral("Win"));
        row.shift = new QCheckBox(QStringLiteral("Shift"));
        row.shift->setObjectName(prefix + QStringLiteral("Shift"));
        row.key = new QComboBox;
        row.key->setObjectName(prefix + QStringLiteral("Key"));
        row.key->setMaxVisibleItems(16);
        for (int key = 1; key <= TOvHotKeyKeys::Count; ++key)
            row.key->addItem(keyNames.at(key - 1), key);
        row.key->setCurrentIndex(TOvHotKeyKeys::LetterA - 1);
        row.key->setMinimumContentsLength(7);
        row.key->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        grid->addWidget(row.enabled, slot, 0);
        grid->addWidget(row.ctrl, slot, 1);
        grid->addWidget(row.alt, slot, 2);
        grid->addWidget(row.win, slot, 3);
        grid->addWidget(row.shift, slot, 4);
        grid->addWidget(new QLabel(QStringLiteral("+")), slot, 5);
        grid->addWidget(row.key, slot, 6);
        connect(row.enabled, &QCheckBox::toggled, this, [this, slot] { updateHotKeyRow(slot); });
    }
    // The captions are never cut off.
    int captionWidth = 0;
    for (const THotKeyRow &row : m_hotKeys)
        captionWidth = qMax(captionWidth, row.enabled->sizeHint().width());
    grid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnStretch(7, 1);
    layout->addLayout(grid);

    m_hotKeysUnavailable = new QLabel(hotKeysUnavailableText());
    m_hotKeysUnavailable->setObjectName(QStringLiteral("lblHotKeysUnavailable"));
    m_hotKeysUnavailable->setWordWrap(true);
    m_hotKeysUnavailable->setFrameShape(QFrame::StyledPanel);
    m_hotKeysUnavailable->setMargin(6);
    auto *x11 = dynamic_cast<TOvX11HotKeys *>(settings().amHotKeys());
    m_hotKeysUnavailable->setVisible(!x11 || !x11->available());
    layout->addSpacing(12);
    layout->addWidget(m_hotKeysUnavailable);
    layout->addStretch();
    return page;
}

QWidget *TFrmOptions::createTaskListPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWidget(layout);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Row height:"));
    m_rowHeight = new QSpinBox;
    m_rowHeight->setObjectName(QStringLiteral("seRowHeight"));
    m_rowHeight->setRange(0, 40);
    label->setBuddy(m_rowHeight);
    row->addWidget(label);
    row->addWidget(m_rowHeight);
    row->addWidget(new QLabel(QStringLiteral("(0 - Auto height)")));
    row->addStretch();
    layout->addLayout(row);
    layout->addSpacing(8);

    auto *overdue = new QHBoxLayout;
    m_highlightOverdue = new QCheckBox(QStringLiteral("Highlight overdue task"));
    m_highlightOverdue->setObjectName(QStringLiteral("cbHighlightOverdueTask"));
    auto *colorLabel = new QLabel(QStringLiteral("Color:"));
    m_colorButton = new QPushButton;
    m_colorButton->setObjectName(QStringLiteral("btnOverdueColor"));
    m_colorButton->setMinimumWidth(90);
    m_colorButton->setAutoDefault(false);
    colorLabel->setBuddy(m_colorButton);
    overdue->addWidget(m_highlightOverdue);
    overdue->addSpacing(16);
    overdue->addWidget(colorLabel);
    overdue->addWidget(m_colorButton);
    overdue->addStretch();
    layout->addLayout(overdue);
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = m_chooseColor ? m_chooseColor(m_color) : QColor();
        if (chosen.isValid() && chosen != m_color) {
            setOverdueColor(chosen);
            setChanged();
        }
    });
    layout->addSpacing(8);

    m_plainTextNote = new QCheckBox(QStringLiteral("Show note as plain text"));
    m_plainTextNote->setObjectName(QStringLiteral("cbViewNoteAsPlainText"));
    layout->addWidget(m_plainTextNote);
    layout->addStretch();
    return page;
}

QWidget *TFrmOptions::createSoundRow(int sound, const QString &caption)
{
    TSoundRow &row = m_sounds[sound];
    const QString prefix =
        sound == ReminderSound ? QStringLiteral("Reminder") : QStringLiteral("Notification");
    auto *box = new QGroupBox;
    auto *layout = new QVBoxLayout(box);
    row.enabled = new QCheckBox(caption);
    row.enabled->setObjectName(QStringLiteral("cb") + prefix + QStringLiteral("SoundEnable"));
    layout->addWidget(row.enabled);
    auto *line = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Sound File:"));
    row.file = new QLineEdit;
    row.file->setObjectName(QStringLiteral("ed") + prefix + QStringLiteral("SoundFile"));
    label->setBuddy(row.file);
    row.browse = new QToolButton;
    row.browse->setObjectName(QStringLiteral("btn") + prefix + QStringLiteral("Browse"));
    row.browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    row.browse->setToolTip(QStringLiteral("Select Sound File"));
    row.play = new QToolButton;
    row.play->setObjectName(QStringLiteral("btn") + prefix + QStringLiteral("Play"));
    row.play->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    row.play->setToolTip(QStringLiteral("Play"));
    line->addWidget(label);
    line->addWidget(row.file, 1);
    line->addWidget(row.browse);
    line->addWidget(row.play);
    layout->addLayout(line);
    row.problem = new QLabel;
    row.problem->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("SoundProblem"));
    row.problem->setWordWrap(true);
    QPalette warn = row.problem->palette();
    warn.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    row.problem->setPalette(warn);
    row.problem->hide();
    layout->addWidget(row.problem);
    connect(row.enabled, &QCheckBox::toggled, this, [this, sound] {
        updateSoundRow(sound);
        checkSoundFile(sound);
    });
    connect(row.browse, &QToolButton::clicked, this, [this, sound] { browseSound(sound); });
    connect(row.play, &QToolButton::clicked, this, [this, sound] { playSound(sound); });
    connect(row.file, &QLineEdit::textChanged, this, [this, sound](const QString &text) {
        // A long path shows only in part: the tooltip gives it whole.
        m_sounds[sound].file->setToolTip(text);
        m_sounds[sound].problem->hide();
        updateSoundRow(sound);
    });
    // Said at once, not at every reminder or notification: a file that would play nothing.
    connect(row.file, &QLineEdit::editingFinished, this, [this, sound] { checkSoundFile(sound); });
    return box;
}

QWidget *TFrmOptions::createSoundsPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWidget(layout);
    layout->addWidget(createSoundRow(ReminderSound, QStringLiteral("Play Sound On Reminder")));
    layout->addWidget(createSoundRow(NotificationSound, QStringLiteral("Play Sound On Notification")));
    layout->addStretch();
    return page;
}

// Rules ----------------------------------------------------------------------------------------

void TFrmOptions::updateHotKeyRow(int slot)
{
    const THotKeyRow &row = m_hotKeys.at(slot);
    const bool on = row.enabled->isChecked();
    for (QWidget *w :
         {static_cast<QWidget *>(row.ctrl), static_cast<QWidget *>(row.alt), static_cast<QWidget *>(row.win),
          static_cast<QWidget *>(row.shift), static_cast<QWidget *>(row.key)})
        w->setEnabled(on);
}

void TFrmOptions::updateSoundRow(int sound)
{
    const TSoundRow &row = m_sounds.at(sound);
    const bool on = row.enabled->isChecked();
    row.file->setEnabled(on);
    row.browse->setEnabled(on);
    row.play->setEnabled(on && !row.file->text().trimmed().isEmpty());
}

QString TFrmOptions::soundToPlay(int sound) const
{
    const QString file = m_sounds.at(sound).file->text().trimmed();
    const bool reminder = sound == ReminderSound;
    const QString defaultFile = settings().folders().soundFile(reminder ? QStringLiteral("reminder.wav")
                                                                        : QStringLiteral("notification.wav"));
    return TOvSoundPlayer::withBuiltIn(file, defaultFile,
                                       reminder ? TOvSoundPlayer::builtInReminderSound()
                                                : TOvSoundPlayer::builtInNotificationSound());
}

void TFrmOptions::checkSoundFile(int sound)
{
    const TSoundRow &row = m_sounds.at(sound);
    if (!row.enabled->isChecked() || row.file->text().trimmed().isEmpty()) {
        showSoundProblem(sound, QString());
        return;
    }
    showSoundProblem(sound, TOvSoundPlayer::problemOf(soundToPlay(sound)));
}

void TFrmOptions::showSoundProblem(int sound, const QString &message)
{
    TSoundRow &row = m_sounds[sound];
    row.problem->setText(message);
    row.problem->setVisible(!message.isEmpty());
}

void TFrmOptions::browseSound(int sound)
{
    TSoundRow &row = m_sounds[sound];
    const QString chosen = m_chooseFile ? m_chooseFile(row.file->text()) : QString();
    if (!chosen.isEmpty()) {
        row.file->setText(chosen);
        checkSoundFile(sound);
    }
}

void TFrmOptions::playSound(int sound)
{
    if (m_sounds.at(sound).file->text().trimmed().isEmpty())
        return;
    const QString file = soundToPlay(sound);
    m_playingSound = sound;
    if (!m_player->play(file))
        showSoundProblem(sound, m_player->lastError());
    else
        showSoundProblem(sound, QString());
}

void TFrmOptions::done(int result)
{
    m_player->stop();
    TFrmBaseOptions::done(result);
}

QColor TFrmOptions::colorFromSetting(int bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

int TFrmOptions::settingFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void TFrmOptions::setOverdueColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(48, 14);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    m_colorButton->setIcon(QIcon(swatch));
    m_colorButton->setIconSize(swatch.size());
    m_colorButton->setText(color.name().toUpper());
}

TOvHotKey TFrmOptions::hotKeyOfRow(int slot) const
{
    const THotKeyRow &row = m_hotKeys.at(slot);
    TOvHotKey hotKey;
    hotKey.key = row.key->count() > 0 ? row.key->currentData().toInt() : 0;
    hotKey.modifiers =
        (row.shift->isChecked() ? TOvHotKey::Shift : 0) | (row.ctrl->isChecked() ? TOvHotKey::Ctrl : 0) |
        (row.alt->isChecked() ? TOvHotKey::Alt : 0) | (row.win->isChecked() ? TOvHotKey::Win : 0);
    hotKey.enabled = row.enabled->isChecked();
    return hotKey;
}

// Load, validate, save -------------------------------------------------------------------------

void TFrmOptions::loadOptions(TOvAppPropertiesMng &settings)
{
    m_autoStart->setChecked(settings.autoStart());
    m_startupMinimize->setChecked(settings.startupMinimize());
    m_minimizeToTray->setChecked(settings.minimizeToTray());
    const int style = m_durationStyle->findData(settings.dtRoundType());
    m_durationStyle->setCurrentIndex(style >= 0 ? style : 1);
    m_maxFileSize->setValue(settings.maxFileSize());
    for (int slot = 0; slot < TOvHotKeyList::Count; ++slot) {
        const TOvHotKey &hotKey = settings.hotKeys().at(slot);
        THotKeyRow &row = m_hotKeys[slot];
        row.enabled->setChecked(hotKey.enabled);
        row.shift->setChecked(hotKey.modifiers & TOvHotKey::Shift);
        row.ctrl->setChecked(hotKey.modifiers & TOvHotKey::Ctrl);
        row.alt->setChecked(hotKey.modifiers & TOvHotKey::Alt);
        row.win->setChecked(hotKey.modifiers & TOvHotKey::Win);
        const int index = row.key->findData(hotKey.key);
        row.key->setCurrentIndex(index >= 0 ? index : TOvHotKeyKeys::LetterA - 1);
        updateHotKeyRow(slot);
    }
    m_rowHeight->setValue(settings.rowHeight());
    m_highlightOverdue->setChecked(settings.highlightOverdueTask());
    setOverdueColor(colorFromSetting(settings.overdueTaskColor()));
    m_plainTextNote->setChecked(settings.viewNoteAsPlainText());
    m_sounds[ReminderSound].enabled->setChecked(settings.reminderSoundEnable());
    m_sounds[ReminderSound].file->setText(settings.reminderSoundFile());
    m_sounds[NotificationSound].enabled->setChecked(settings.notificationSoundEnable());
    m_sounds[NotificationSound].file->setText(settings.notificationSoundFile());
    for (int sound = 0; sound < 2; ++sound) {
        updateSoundRow(sound);
        checkSoundFile(sound);
    }
}

void TFrmOptions::validateOptions(bool &valid, QString &message)
{
    valid = true;
    message.clear();
    for (int slot = 0; slot < TOvHotKeyList::Count; ++slot) {
        const TOvHotKey a = hotKeyOfRow(slot);
        if (!a.isActive())
            continue;
        const int strong = TOvHotKey::Ctrl | TOvHotKey::Alt | TOvHotKey::Win;
        if (!(a.modifiers & strong) && typesText(a.key)) {
            valid = false;
            message = modifierNeededText(hotKeyCaption(slot));
            break;
        }
        for (int other = slot + 1; other < TOvHotKeyList::Count; ++other) {
            const TOvHotKey b = hotKeyOfRow(other);
            if (b.isActive() && b.key == a.key && b.modifiers == a.modifiers) {
                valid = false;
                message = duplicateHotKeyText(hotKeyCaption(slot), hotKeyCaption(other));
                break;
            }
        }
        if (!valid)
            break;
    }
    if (!valid) {
        showPage(PageHotkeys);
        return;
    }
}

void TFrmOptions::saveOptions(TOvAppPropertiesMng &settings)
{
    settings.setAutoStart(m_autoStart->isChecked());
    settings.setMinimizeToTray(m_minimizeToTray->isChecked());
    settings.setStartupMinimize(m_startupMinimize->isChecked());
    settings.setMaxFileSize(m_maxFileSize->value());
    settings.setRowHeight(m_rowHeight->value());
    settings.setDTRoundType(m_durationStyle->currentData().toInt());
    settings.setReminderSoundEnable(m_sounds[ReminderSound].enabled->isChecked());
    settings.setReminderSoundFile(m_sounds[ReminderSound].file->text().trimmed());
    settings.setNotificationSoundEnable(m_sounds[NotificationSound].enabled->isChecked());
    settings.setNotificationSoundFile(m_sounds[NotificationSound].file->text().trimmed());
    settings.setHighlightOverdueTask(m_highlightOverdue->isChecked());
    settings.setOverdueTaskColor(settingFromColor(m_color));
    settings.setViewNoteAsPlainText(m_plainTextNote->isChecked());
    for (int slot = 0; slot < TOvHotKeyList::Count; ++slot)
        settings.setHotKey(slot, hotKeyOfRow(slot));
    // Settings without a signalling setter of their own are announced with the rest.
    settings.changed();
}
