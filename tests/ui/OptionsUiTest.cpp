#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/settings/Settings.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/options/FrmOptions.h"
#include "ui/options/OvSoundPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// A settings object over folders of its own, and the options dialog on it.
class OptionsUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env.programFile = dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        env.dataHome = dir.filePath(QStringLiteral("data"));
        env.configHome = dir.filePath(QStringLiteral("config"));
        settings =
            std::make_unique<TOvAppPropertiesMng>(TOvAppFolders(env), std::make_unique<TOvNoSecretStore>());
        settings->setOnChange([this] { ++changes; });
        TFrmBase::setPlacementFolder(dir.filePath(QStringLiteral("dsk")));
    }
    TFrmOptions &dialog()
    {
        if (!frm)
            frm = std::make_unique<TFrmOptions>(*settings, dialogs);
        return *frm;
    }
    // What a new start reads from the files.
    std::unique_ptr<TOvAppPropertiesMng> reread() const
    {
        return std::make_unique<TOvAppPropertiesMng>(TOvAppFolders(env),
                                                     std::make_unique<TOvNoSecretStore>());
    }
    QString settingsText() const
    {
        QFile file(TOvAppFolders(env).settingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void pressOk() { dialog().okButton()->click(); }

    QTemporaryDir dir;
    TOvAppFolders::TEnvironment env;
    std::unique_ptr<TOvAppPropertiesMng> settings;
    TEditorDialogs dialogs;
    std::unique_ptr<TFrmOptions> frm;
    int changes = 0;
};

TEST_F(OptionsUiTest, PagesAreChosenFromTheTreeWithTheirNameAbove)
{
    TFrmOptions &d = dialog();
    QTreeWidget *tree = d.pageTree();
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    const QStringList names = {QStringLiteral("General"), QStringLiteral("Attachments"),
                               QStringLiteral("Global Hotkeys"), QStringLiteral("Task List"),
                               QStringLiteral("Sounds")};
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(d.captionLabel()->text(), QStringLiteral(" General"));
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), names.at(i));
        tree->setCurrentItem(tree->topLevelItem(i));
        EXPECT_EQ(d.pages()->currentIndex(), i);
        EXPECT_EQ(d.captionLabel()->text(), QLatin1Char(' ') + names.at(i));
    }
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options"));
}

TEST_F(OptionsUiTest, OkStaysOffUntilAFieldChangesAndCancelKeepsTheFile)
{
    TFrmOptions &d = dialog();
    d.show();
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_FALSE(d.changed());
    d.rowHeightSpin()->setValue(30);
    EXPECT_TRUE(d.okButton()->isEnabled());
    // Esc is Cancel: nothing is saved, nothing announced.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(reread()->rowHeight(), 22);
    EXPECT_EQ(changes, 0);
}

// One field of a page: how the test changes it, and what a new start must read.
struct TRoundTripCase
{
    const char *label;
    std::function<void(TFrmOptions &)> change;
    std::function<bool(const TOvAppPropertiesMng &)> check;
};

class OptionsRoundTripUiTest : public OptionsUiTest, public ::testing::WithParamInterface<TRoundTripCase>
{
};

TEST_P(OptionsRoundTripUiTest, OkSavesTheFieldIntoTheSettingsFileAndAnnouncesOnce)
{
    const TRoundTripCase &c = GetParam();
    TFrmOptions &d = dialog();
    d.show();
    c.change(d);
    ASSERT_TRUE(d.okButton()->isEnabled());
    // Enter is Ok.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&d, &enter);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.infos.isEmpty()) << dialogs.infos.join(u'|').toStdString();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(c.check(*settings)) << "in the running settings";
    EXPECT_TRUE(c.check(*reread())) << "after a new start";
}

const QString soundFile = QStringLiteral("/usr/share/sounds/chime.wav");

INSTANTIATE_TEST_SUITE_P(
    Fields, OptionsRoundTripUiTest,
    ::testing::Values(
        TRoundTripCase{"AutoStart", [](TFrmOptions &d) { d.autoStartCheck()->setChecked(true); },
                       [](const TOvAppPropertiesMng &s) { return s.autoStart(); }},
        TRoundTripCase{"StartupMinimize", [](TFrmOptions &d) { d.startupMinimizeCheck()->setChecked(true); },
                       [](const TOvAppPropertiesMng &s) { return s.startupMinimize(); }},
        TRoundTripCase{"MinimizeToTray", [](TFrmOptions &d) { d.minimizeToTrayCheck()->setChecked(true); },
                       [](const TOvAppPropertiesMng &s) { return s.minimizeToTray(); }},
        TRoundTripCase{"DurationInDays", [](TFrmOptions &d) { d.durationStyleCombo()->setCurrentIndex(2); },
                       [](const TOvAppPropertiesMng &s) { return s.dtRoundType() == 2; }},
        TRoundTripCase{"DurationDefault", [](TFrmOptions &d) { d.durationStyleCombo()->setCurrentIndex(0); },
                       [](const TOvAppPropertiesMng &s) { return s.dtRoundType() == 0; }},
        TRoundTripCase{"FileSizeLimit", [](TFrmOptions &d) { d.maxFileSizeSpin()->setValue(100); },
                       [](const TOvAppPropertiesMng &s) { return s.maxFileSize() == 100; }},
        TRoundTripCase{"FileSizeLimitKeptInRange", [](TFrmOptions &d) { d.maxFileSizeSpin()->setValue(0); },
                       [](const TOvAppPropertiesMng &s) { return s.maxFileSize() == 1; }},
        TRoundTripCase{"AutomaticRowHeight", [](TFrmOptions &d) { d.rowHeightSpin()->setValue(0); },
                       [](const TOvAppPropertiesMng &s) { return s.rowHeight() == 0; }},
        TRoundTripCase{"NoOverdueHighlight",
                       [](TFrmOptions &d) { d.highlightOverdueCheck()->setChecked(false); },
                       [](const TOvAppPropertiesMng &s) { return !s.highlightOverdueTask(); }},
        TRoundTripCase{"OverdueColor",
                       [](TFrmOptions &d) {
                           d.setColorChooser([](const QColor &) { return QColor(0x10, 0x20, 0x30); });
                           d.overdueColorButton()->click();
                       },
                       // Stored blue-green-red.
                       [](const TOvAppPropertiesMng &s) { return s.overdueTaskColor() == 0x302010; }},
        TRoundTripCase{"NoteAsPlainText", [](TFrmOptions &d) { d.plainTextNoteCheck()->setChecked(true); },
                       [](const TOvAppPropertiesMng &s) { return s.viewNoteAsPlainText(); }},
        TRoundTripCase{
            "NoReminderSound",
            [](TFrmOptions &d) { d.soundRow(TFrmOptions::ReminderSound).enabled->setChecked(false); },
            [](const TOvAppPropertiesMng &s) { return !s.reminderSoundEnable(); }},
        TRoundTripCase{"ChosenReminderSound",
                       [](TFrmOptions &d) {
                           d.setSoundFileChooser([](const QString &) { return soundFile; });
                           d.soundRow(TFrmOptions::ReminderSound).browse->click();
                       },
                       [](const TOvAppPropertiesMng &s) { return s.reminderSoundFile() == soundFile; }},
        TRoundTripCase{
            "NoNotificationSound",
            [](TFrmOptions &d) { d.soundRow(TFrmOptions::NotificationSound).enabled->setChecked(false); },
            [](const TOvAppPropertiesMng &s) { return !s.notificationSoundEnable(); }},
        TRoundTripCase{
            "TypedNotificationSound",
            [](TFrmOptions &d) {
                d.soundRow(TFrmOptions::NotificationSound).file->setText(QStringLiteral(" /tmp/a.wav "));
            },
            [](const TOvAppPropertiesMng &s) {
                return s.notificationSoundFile() == QStringLiteral("/tmp/a.wav");
            }},
        TRoundTripCase{"NewTaskHotKeyOff",
                       [](TFrmOptions &d) { d.hotKeyRow(TOvHotKeyList::NewTask).enabled->setChecked(false); },
                       [](const TOvAppPropertiesMng &s) {
                           const TOvHotKey &k = s.hotKeys().at(TOvHotKeyList::NewTask);
                           return !k.enabled && k.key == TOvHotKeyKeys::fromCharacter('T') &&
                                  s.hotKeys().at(TOvHotKeyList::Restore).enabled;
                       }},
        TRoundTripCase{"RestoreHotKeyChanged",
                       [](TFrmOptions &d) {
                           const TFrmOptions::THotKeyRow row = d.hotKeyRow(TOvHotKeyList::Restore);
                           row.alt->setChecked(false);
                           row.shift->setChecked(true);
                           row.win->setChecked(true);
                           row.key->setCurrentIndex(row.key->findText(QStringLiteral("F9")));
                       },
                       [](const TOvAppPropertiesMng &s) {
                           const TOvHotKey &k = s.hotKeys().at(TOvHotKeyList::Restore);
                           return k.enabled && TOvHotKeyKeys::name(k.key) == QStringLiteral("F9") &&
                                  k.modifiers == (TOvHotKey::Ctrl | TOvHotKey::Shift | TOvHotKey::Win);
                       }}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OptionsUiTest, TheFieldsShowTheStoredSettings)
{
    settings->setRowHeight(31);
    settings->setDTRoundType(2);
    settings->setMaxFileSize(7);
    settings->setOverdueTaskColor(0x0000ff);
    settings->setHotKey(TOvHotKeyList::Minimize, {TOvHotKeyKeys::fromCharacter('Q'), TOvHotKey::Alt, false});
    TFrmOptions &d = dialog();
    EXPECT_EQ(d.rowHeightSpin()->value(), 31);
    EXPECT_EQ(d.durationStyleCombo()->currentText(), QStringLiteral("In Days"));
    EXPECT_EQ(d.maxFileSizeSpin()->value(), 7);
    EXPECT_EQ(d.overdueColor(), QColor(Qt::red));
    const TFrmOptions::THotKeyRow row = d.hotKeyRow(TOvHotKeyList::Minimize);
    EXPECT_FALSE(row.enabled->isChecked());
    EXPECT_TRUE(row.alt->isChecked());
    EXPECT_FALSE(row.ctrl->isChecked());
    EXPECT_EQ(row.key->currentText(), QStringLiteral("Q"));
    // A switched-off row cannot be edited until it is switched on again.
    EXPECT_FALSE(row.key->isEnabled());
    EXPECT_FALSE(row.ctrl->isEnabled());
    row.enabled->setChecked(true);
    EXPECT_TRUE(row.key->isEnabled());
    EXPECT_TRUE(row.shift->isEnabled());
    EXPECT_FALSE(d.okButton()->isEnabled() && !d.changed());
}

TEST_F(OptionsUiTest, SwitchingASoundOffDisablesItsFile)
{
    TFrmOptions &d = dialog();
    const TFrmOptions::TSoundRow row = d.soundRow(TFrmOptions::NotificationSound);
    EXPECT_TRUE(row.file->isEnabled());
    row.enabled->setChecked(false);
    EXPECT_FALSE(row.file->isEnabled());
    EXPECT_FALSE(row.browse->isEnabled());
    EXPECT_FALSE(row.play->isEnabled());
    EXPECT_TRUE(d.soundRow(TFrmOptions::ReminderSound).file->isEnabled());
}

// Hot key rows the dialog must refuse, or take.
struct THotKeyCase
{
    const char *label;
    std::function<void(TFrmOptions &)> change;
    QString message; // empty: saved
};

class OptionsHotKeyUiTest : public OptionsUiTest, public ::testing::WithParamInterface<THotKeyCase>
{
};

void setRow(TFrmOptions &d, int slot, bool enabled, int modifiers, const QString &key)
{
    const TFrmOptions::THotKeyRow row = d.hotKeyRow(slot);
    row.enabled->setChecked(enabled);
    row.shift->setChecked(modifiers & TOvHotKey::Shift);
    row.ctrl->setChecked(modifiers & TOvHotKey::Ctrl);
    row.alt->setChecked(modifiers & TOvHotKey::Alt);
    row.win->setChecked(modifiers & TOvHotKey::Win);
    row.key->setCurrentIndex(row.key->findText(key));
}

TEST_P(OptionsHotKeyUiTest, CollidingOrTypingHotKeysAreRefusedWithTheReason)
{
    const THotKeyCase &c = GetParam();
    const QString before = settingsText();
    TFrmOptions &d = dialog();
    d.show();
    c.change(d);
    pressOk();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(dialogs.infos.isEmpty()) << dialogs.infos.join(u'|').toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return;
    }
    EXPECT_EQ(dialogs.infos, QStringList{c.message});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.currentPage(), int(TFrmOptions::PageHotkeys));
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(reread()->hotKeys().all(), TOvHotKeyList::defaults());
}

const int CtrlAlt = TOvHotKey::Ctrl | TOvHotKey::Alt;

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsHotKeyUiTest,
    ::testing::Values(
        THotKeyCase{
            "SameAsAnotherRow",
            [](TFrmOptions &d) { setRow(d, TOvHotKeyList::NewTask, true, CtrlAlt, QStringLiteral("S")); },
            TFrmOptions::duplicateHotKeyText(QStringLiteral("Restore from tray"),
                                             QStringLiteral("Create new task"))},
        THotKeyCase{
            "SameAsTheNextRow",
            [](TFrmOptions &d) { setRow(d, TOvHotKeyList::Restore, true, CtrlAlt, QStringLiteral("H")); },
            TFrmOptions::duplicateHotKeyText(QStringLiteral("Restore from tray"),
                                             QStringLiteral("Minimize to tray"))},
        THotKeyCase{"SameKeyOtherModifiers",
                    [](TFrmOptions &d) {
                        setRow(d, TOvHotKeyList::NewTask, true, CtrlAlt | TOvHotKey::Shift,
                               QStringLiteral("S"));
                    },
                    QString()},
        THotKeyCase{"SameAsASwitchedOffRow",
                    [](TFrmOptions &d) {
                        setRow(d, TOvHotKeyList::Minimize, false, CtrlAlt, QStringLiteral("H"));
                        setRow(d, TOvHotKeyList::NewTask, true, CtrlAlt, QStringLiteral("H"));
                        setRow(d, TOvHotKeyList::Minimize, false, CtrlAlt, QStringLiteral("H"));
                    },
                    QString()},
        THotKeyCase{"LetterWithoutModifier",
                    [](TFrmOptions &d) { setRow(d, TOvHotKeyList::Minimize, true, 0, QStringLiteral("H")); },
                    TFrmOptions::modifierNeededText(QStringLiteral("Minimize to tray"))},
        THotKeyCase{"LetterWithShiftOnly",
                    [](TFrmOptions &d) {
                        setRow(d, TOvHotKeyList::Minimize, true, TOvHotKey::Shift, QStringLiteral("H"));
                    },
                    TFrmOptions::modifierNeededText(QStringLiteral("Minimize to tray"))},
        THotKeyCase{"FunctionKeyAlone",
                    [](TFrmOptions &d) { setRow(d, TOvHotKeyList::Minimize, true, 0, QStringLiteral("F8")); },
                    QString()},
        THotKeyCase{"SwitchedOffLetterAlone",
                    [](TFrmOptions &d) { setRow(d, TOvHotKeyList::Minimize, false, 0, QStringLiteral("H")); },
                    QString()}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OptionsUiTest, AnUnplayableSoundIsToldInTheDialog)
{
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    const QString text = dir.filePath(QStringLiteral("notes.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are no sound samples");
    file.close();

    TFrmOptions &d = dialog();
    const TFrmOptions::TSoundRow row = d.soundRow(TFrmOptions::ReminderSound);
    for (const auto &[name, message] : {std::pair{missing, TOvSoundPlayer::missingFileText(missing)},
                                        std::pair{text, TOvSoundPlayer::notASoundText(text)}}) {
        row.file->setText(name);
        row.play->click();
        EXPECT_FALSE(row.problem->isHidden()) << name.toStdString();
        EXPECT_EQ(row.problem->text(), message);
        // Typing another name clears the complaint.
        row.file->setText(name + QLatin1Char('x'));
        EXPECT_TRUE(row.problem->isHidden());
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(OptionsUiTest, AStoredSoundThatWouldPlayNothingIsToldWhenTheDialogOpens)
{
    const QString missing = dir.filePath(QStringLiteral("gone.wav"));
    settings->setNotificationSoundFile(missing);
    TFrmOptions &d = dialog();
    const TFrmOptions::TSoundRow notification = d.soundRow(TFrmOptions::NotificationSound);
    EXPECT_FALSE(notification.problem->isHidden());
    EXPECT_EQ(notification.problem->text(), TOvSoundPlayer::missingFileText(missing));
    // Switched off, it plays nothing on purpose.
    notification.enabled->setChecked(false);
    EXPECT_TRUE(notification.problem->isHidden());

    // The default reminder file is not there either: the sound built into the program plays, so
    // nothing is wrong with it.
    const TFrmOptions::TSoundRow reminder = d.soundRow(TFrmOptions::ReminderSound);
    ASSERT_EQ(reminder.file->text(), settings->folders().soundFile(QStringLiteral("reminder.wav")));
    EXPECT_TRUE(reminder.problem->isHidden());
    reminder.play->click();
    EXPECT_EQ(d.player().fileName(), TOvSoundPlayer::builtInReminderSound());
    EXPECT_TRUE(reminder.problem->isHidden());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(OptionsUiTest, HotKeysThatCannotBeGrabbedAreSaidToBeUnavailable)
{
    // No hot-key component here (as on a desktop without X11).
    TFrmOptions &d = dialog();
    d.show();
    d.showPage(TFrmOptions::PageHotkeys);
    EXPECT_TRUE(d.hotKeysUnavailableLabel()->isVisible());
    EXPECT_EQ(d.hotKeysUnavailableLabel()->text(), TFrmOptions::hotKeysUnavailableText());
}
} // namespace
