#include "ui/filters/OvFilterPresetsActionCtrl.h"

#include "data/OvDialogs.h"
#include "domain/filter/OvFilter.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

const QString TOvFilterPresetsActionCtrl::ReplaceQuestion =
    QStringLiteral("Are you sure you want to replace filter '%1'?");
const QString TOvFilterPresetsActionCtrl::CurrentText = QStringLiteral("Current");

namespace {
constexpr const char *PresetTag = "ovPresetTag";

// A bracket of the manager that also holds when the work throws.
class TBracket
{
public:
    explicit TBracket(TOvFilterManager &manager) : m_manager(manager) { m_manager.beginUpdate(); }
    ~TBracket() { m_manager.endUpdate(); }

private:
    TOvFilterManager &m_manager;
};
} // namespace

TOvFilterPresetsActionCtrl::TOvFilterPresetsActionCtrl(QObject *parent)
    : QObject(parent), m_nameAsker(&TOvFilterPresetsActionCtrl::askName)
{
}

void TOvFilterPresetsActionCtrl::setManager(TOvFilterManager *manager)
{
    m_manager = manager;
    refresh();
}

void TOvFilterPresetsActionCtrl::setPicker(QComboBox *picker)
{
    if (m_picker) {
        disconnect(m_picker, nullptr, this, nullptr);
        // The window makes its pickers disabled; only the one served here picks.
        m_picker->setEnabled(false);
    }
    m_picker = picker;
    if (!m_picker)
        return;
    m_picker->setEnabled(true);
    m_picker->setPlaceholderText(CurrentText);
    m_picker->setMinimumContentsLength(14);
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (m_refreshing || !m_manager || index < 0 || index >= m_manager->presetCount())
            return;
        TBracket bracket(*m_manager);
        m_manager->applyPreset(index);
    });
    refresh();
}

void TOvFilterPresetsActionCtrl::setSaveAsMenu(QMenu *menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (m_menu)
        connect(m_menu, &QMenu::aboutToShow, this, &TOvFilterPresetsActionCtrl::fillSaveAsMenu);
}

void TOvFilterPresetsActionCtrl::setAction(int code, QAction *action)
{
    if (QAction *old = m_actions.value(code))
        disconnect(old, nullptr, this, nullptr);
    m_actions.insert(code, action);
    if (!action)
        return;
    switch (code) {
    case CodeApply:
        connect(action, &QAction::triggered, this, &TOvFilterPresetsActionCtrl::apply);
        break;
    case CodeClear:
        connect(action, &QAction::triggered, this, &TOvFilterPresetsActionCtrl::clear);
        break;
    case CodeNew:
        connect(action, &QAction::triggered, this, &TOvFilterPresetsActionCtrl::newPreset);
        break;
    case CodeDelete:
        connect(action, &QAction::triggered, this, &TOvFilterPresetsActionCtrl::deletePreset);
        break;
    case CodeAutomatic:
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &TOvFilterPresetsActionCtrl::toggleAutomatic);
        break;
    default:
        break;
    }
    updateActions();
}

bool TOvFilterPresetsActionCtrl::hasCondition() const
{
    if (!m_manager)
        return false;
    const TOvFilterItem &work = m_manager->workItem();
    for (int i = 0; i < work.conditionCount(); ++i)
        if (!work.conditionAt(i)->isEmpty())
            return true;
    return false;
}

int TOvFilterPresetsActionCtrl::selectedPreset() const
{
    return m_picker ? m_picker->currentIndex() : -1;
}

void TOvFilterPresetsActionCtrl::refresh()
{
    if (m_picker) {
        m_refreshing = true;
        m_picker->clear();
        int selected = -1;
        if (m_manager) {
            const bool any = hasCondition();
            for (int i = 0; i < m_manager->presetCount(); ++i) {
                const TOvFilterItem *preset = m_manager->presetAt(i);
                m_picker->addItem(preset->name());
                if (any && preset->sameAs(m_manager->workItem(), false))
                    selected = i;
            }
        }
        m_picker->setCurrentIndex(selected);
        m_refreshing = false;
    }
    updateActions();
}

void TOvFilterPresetsActionCtrl::updateActions()
{
    const bool any = hasCondition();
    const auto enable = [this](int code, bool on) {
        if (QAction *action = m_actions.value(code))
            action->setEnabled(on);
    };
    enable(CodeApply, m_manager && m_manager->isModified());
    enable(CodeClear, any);
    enable(CodeNew, any);
    enable(CodeSaveAs, any);
    enable(CodeDelete, m_manager && selectedPreset() >= 0);
    enable(CodeAutomatic, m_manager != nullptr);
    if (QAction *automatic = m_actions.value(CodeAutomatic))
        automatic->setChecked(m_manager && m_manager->realTimeUpdateQuery());
}

void TOvFilterPresetsActionCtrl::apply()
{
    if (m_manager)
        m_manager->apply();
    updateActions();
}

void TOvFilterPresetsActionCtrl::clear()
{
    if (!m_manager)
        return;
    {
        TBracket bracket(*m_manager);
        m_manager->workItem().resetConditions(false);
    }
    updateActions();
}

void TOvFilterPresetsActionCtrl::newPreset()
{
    if (!m_manager || !m_nameAsker)
        return;
    QWidget *parent = m_picker ? m_picker->window() : nullptr;
    const QString name = m_nameAsker(parent).trimmed();
    if (name.isEmpty())
        return;
    // A name in use (in any letter case) adds nothing.
    m_manager->addPreset(name);
}

void TOvFilterPresetsActionCtrl::deletePreset()
{
    const int index = selectedPreset();
    if (m_manager && index >= 0 && index < m_manager->presetCount())
        m_manager->deletePreset(index);
}

void TOvFilterPresetsActionCtrl::toggleAutomatic()
{
    if (!m_manager)
        return;
    m_manager->setRealTimeUpdateQuery(!m_manager->realTimeUpdateQuery());
    if (m_manager->realTimeUpdateQuery())
        m_manager->apply();
    updateActions();
}

void TOvFilterPresetsActionCtrl::replacePreset(int index)
{
    if (!m_manager || index < 0 || index >= m_manager->presetCount())
        return;
    const QString name = m_manager->presetAt(index)->name();
    if (m_dialogs && !m_dialogs->confirm(ReplaceQuestion.arg(name)))
        return;
    TBracket bracket(*m_manager);
    m_manager->updatePreset(index);
}

void TOvFilterPresetsActionCtrl::fillSaveAsMenu()
{
    if (!m_menu)
        return;
    for (QAction *action : m_menu->actions())
        if (action->property(PresetTag).toInt() > 0 || action->property(PresetTag).toInt() < 0) {
            m_menu->removeAction(action);
            action->deleteLater();
        }
    if (!m_manager || m_manager->presetCount() == 0)
        return;
    QAction *separator = m_menu->addSeparator();
    separator->setProperty(PresetTag, -1);
    for (int i = 0; i < m_manager->presetCount(); ++i) {
        QAction *entry = m_menu->addAction(m_manager->presetAt(i)->name());
        entry->setProperty(PresetTag, i + 1);
        connect(entry, &QAction::triggered, this, [this, i] { replacePreset(i); });
    }
}

QString TOvFilterPresetsActionCtrl::askName(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Enter name of new filter"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *edit = new QLineEdit(QStringLiteral("New Filter"), &dialog);
    edit->setMaxLength(254);
    edit->selectAll();
    form->addRow(tr("Name:"), edit);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QObject::connect(edit, &QLineEdit::textChanged, ok,
                     [ok](const QString &text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(320, dialog.sizeHint().height());
    return dialog.exec() == QDialog::Accepted ? edit->text().trimmed() : QString();
}
