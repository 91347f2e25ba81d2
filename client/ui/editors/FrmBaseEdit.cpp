#include "ui/editors/FrmBaseEdit.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/editors/OvBasePopupeditCtrl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

const QString TFrmBaseEdit::RecordGoneText = QStringLiteral("Record was deleted or doesn't exist.");

namespace {
// Sets a flag for a scope and restores it.
class TFlagScope
{
public:
    explicit TFlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TFlagScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};
} // namespace

TFrmBaseEdit::TFrmBaseEdit(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBase(parent), m_dm(dm), m_dialogs(dialogs)
{
    m_writeTransaction = std::make_unique<TFbTransaction>(dm.database(), TFbTransaction::writeParams());
    m_readQuery = std::make_unique<TFbQuery>(dm.tr_r());
    m_writeQuery = std::make_unique<TFbQuery>(*m_writeTransaction);
    m_spWrite = std::make_unique<TFbQuery>(*m_writeTransaction);
}

TFrmBaseEdit::~TFrmBaseEdit()
{
    releaseLock();
}

bool TFrmBaseEdit::locked() const
{
    return m_writeTransaction->isActive() && m_recordId > 0 && !m_dataObjectMode;
}

void TFrmBaseEdit::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    updateActions();
    emit modifiedChanged(modified);
}

void TFrmBaseEdit::setPopupHost(TOvBasePopupeditCtrl *host)
{
    m_popupHost = host;
}

void TFrmBaseEdit::watchChanges(QWidget *root)
{
    if (!root)
        root = this;
    const auto changed = [this] {
        if (!m_loading)
            setModified(true);
    };
    for (auto *edit : root->findChildren<QLineEdit *>()) {
        // The line edit inside a combo or spin box reports through its owner.
        if (qobject_cast<QComboBox *>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        connect(edit, &QLineEdit::textChanged, this, changed);
    }
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, changed);
    }
    for (auto *combo : root->findChildren<QComboBox *>()) {
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, changed);
    }
    for (auto *spin : root->findChildren<QSpinBox *>())
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (auto *spin : root->findChildren<QDoubleSpinBox *>())
        connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
    for (auto *date : root->findChildren<QDateTimeEdit *>())
        connect(date, &QDateTimeEdit::dateTimeChanged, this, changed);
    for (auto *text : root->findChildren<QPlainTextEdit *>())
        connect(text, &QPlainTextEdit::textChanged, this, changed);
    for (auto *text : root->findChildren<QTextEdit *>())
        connect(text, &QTextEdit::textChanged, this, changed);
}

void TFrmBaseEdit::releaseLock()
{
    m_writeQuery->close();
    m_spWrite->close();
    if (m_writeTransaction->isActive())
        m_writeTransaction->forceRollback();
}

bool TFrmBaseEdit::lockRecord(qint64 id)
{
    try {
        if (!m_writeTransaction->isActive())
            m_writeTransaction->start();
        m_writeQuery->execute(QStringLiteral("select id from %1 where id=%2 for update with lock")
                                  .arg(targetTable())
                                  .arg(quint32(id)));
        const bool found = m_writeQuery->next();
        m_writeQuery->close();
        if (!found)
            releaseLock();
        return found;
    } catch (const TOvSilentAbort &) {
        releaseLock();
        throw;
    } catch (const std::exception &) {
        // The database's error handler has told the user about a lock conflict and logged it.
        releaseLock();
        return false;
    }
}

bool TFrmBaseEdit::recordExists(qint64 id)
{
    if (m_dataObjectMode)
        return true;
    try {
        const QVariant count = TFbQuery::scalar(
            m_dm.tr_r(),
            QStringLiteral("select count(*) from %1 where id=%2").arg(targetTable()).arg(quint32(id)));
        return count.toLongLong() > 0;
    } catch (const TOvSilentAbort &) {
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

void TFrmBaseEdit::load(qint64 id)
{
    releaseLock();
    m_dataObjectMode = false;
    m_dataObject = nullptr;
    m_editing = false;
    m_recordId = id;
    if (id > 0) {
        if (!recordExists(id)) {
            m_dialogs.information(RecordGoneText);
            m_recordId = 0;
        } else if (!lockRecord(id)) {
            m_recordId = 0;
        } else {
            try {
                TFlagScope loading(m_loading);
                clearFields();
                setWindowTitle(editCaption());
                m_editing = true;
                readRecord();
            } catch (const TOvSilentAbort &) {
                releaseLock();
                throw;
            } catch (const TOvError &error) {
                // A row the table has but the view leaves out counts as gone.
                releaseLock();
                m_dialogs.information(error.message());
                m_recordId = 0;
            }
            if (m_recordId > 0) {
                m_modified = true; // so that the change below is announced
                setModified(false);
            }
        }
    }
    if (m_recordId <= 0) {
        m_recordId = 0;
        m_editing = false;
        {
            TFlagScope loading(m_loading);
            clearFields();
        }
        setWindowTitle(newCaption());
        m_modified = false;
        setModified(true);
    }
}

void TFrmBaseEdit::loadCopy(qint64 id)
{
    load(id);
    releaseLock();
    m_recordId = 0;
    m_editing = false;
    setWindowTitle(newCaption());
    {
        TFlagScope loading(m_loading);
        afterCopyLoaded();
    }
    m_modified = false;
    setModified(true);
}

void TFrmBaseEdit::loadObject(IOvDataObject *object)
{
    releaseLock();
    m_dataObjectMode = true;
    m_dataObject = object;
    m_recordId = 0;
    m_editing = false;
    {
        TFlagScope loading(m_loading);
        clearFields();
        if (object) {
            setWindowTitle(editCaption());
            m_editing = true;
            readRecord();
        }
    }
    m_modified = true;
    setModified(!object);
}

void TFrmBaseEdit::readRecord()
{
    if (!m_dataObjectMode) {
        m_readQuery->close();
        m_readQuery->execute(
            QStringLiteral("select * from %1 where id=%2").arg(sourceView()).arg(quint32(m_recordId)));
        if (!m_readQuery->next()) {
            m_readQuery->close();
            throw TOvError(RecordGoneText);
        }
    }
    loadFields();
    if (!m_dataObjectMode)
        m_readQuery->close();
    loadDetails();
}

void TFrmBaseEdit::showCheck(const TOvCheck &check)
{
    m_dialogs.information(check.message);
    if (check.control.isEmpty())
        return;
    QWidget *control = findChild<QWidget *>(check.control);
    if (!control)
        return;
    // Bring every page that holds the control to the front.
    for (QWidget *w = control; w && w != this; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        // A tab widget's pages live in its stack; the tab bar must follow too.
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    control->setFocus(Qt::OtherFocusReason);
}

void TFrmBaseEdit::withoutModifying(const std::function<void()> &work)
{
    TFlagScope loading(m_loading);
    work();
}

void TFrmBaseEdit::save()
{
    if (!m_modified)
        return;
    const TOvCheck check = validate();
    if (!check.ok()) {
        showCheck(check);
        return;
    }
    m_builder.clearValues();
    m_builder.setWhereText({});
    m_builder.setTableName(targetTable());
    m_statements.clear();
    fillStatement();
    if (m_dataObjectMode) {
        setModified(false);
        return;
    }
    const bool isNew = !m_editing;
    if (isNew) {
        m_recordId = m_dm.nextId();
        m_builder.setInteger(QStringLiteral("id"), m_recordId);
        m_statements.prepend(m_builder.buildInsert());
    } else {
        m_builder.setWhereText(QStringLiteral("id=%1").arg(m_recordId));
        m_statements.prepend(m_builder.buildUpdate());
    }
    try {
        addStatements();
        if (!m_writeTransaction->isActive())
            m_writeTransaction->start();
        for (const QString &sql : std::as_const(m_statements)) {
            m_writeQuery->execute(sql);
            m_writeQuery->close();
        }
        afterStatements();
        m_writeTransaction->commit();
        m_editing = true;
        lockRecord(m_recordId);
        setModified(false);
        if (m_eventManager) {
            TOvEventBatch batch(*m_eventManager);
            const int code = isNew ? insertedEventCode() : updatedEventCode();
            if (code > 0)
                m_eventManager->post(quint8(code), m_recordId);
            postExtraEvents();
        }
    } catch (...) {
        releaseLock();
        if (isNew) {
            m_recordId = 0;
            m_editing = false;
        } else {
            // The rollback released the lock of the record still shown: take it again.
            lockRecord(m_recordId);
        }
        setModified(true);
        throw;
    }
}

void TFrmBaseEdit::executeOk()
{
    // A field being edited hands its value over when it loses the focus.
    okButton()->setFocus(Qt::OtherFocusReason);
    try {
        save();
    } catch (const TOvSilentAbort &) {
        return;
    } catch (const std::exception &error) {
        m_dialogs.error(QString::fromUtf8(error.what()));
        return;
    }
    if (m_modified)
        return;
    closeDialog(QDialog::Accepted);
}

void TFrmBaseEdit::executeCancel()
{
    closeDialog(QDialog::Rejected);
}

void TFrmBaseEdit::updateOk()
{
    okButton()->setEnabled(m_modified);
}

bool TFrmBaseEdit::execEditor()
{
    return exec() == QDialog::Accepted;
}

void TFrmBaseEdit::closeDialog(int result)
{
    if (m_popupHost) {
        m_popupHost->closePopup(result == QDialog::Accepted);
        return;
    }
    TFrmBase::closeDialog(result);
}

void TFrmBaseEdit::done(int result)
{
    TFrmBase::done(result);
    releaseLock();
}
