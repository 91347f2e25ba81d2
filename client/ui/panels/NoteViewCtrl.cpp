#include "ui/panels/NoteViewCtrl.h"

#include "data/OvDialogs.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/panels/RichEditController.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Prints the note field as it stands.
class TNotePrintLink : public TOvPrintLink
{
public:
    explicit TNotePrintLink(TNoteViewCtrl &owner) : m_owner(owner) {}
    QString title() const override { return m_owner.captionText().trimmed(); }
    void print(QPrinter &printer) override
    {
        if (TOvRichEdit *edit = m_owner.edit())
            edit->textEdit()->document()->print(&printer);
    }

private:
    TNoteViewCtrl &m_owner;
};

} // namespace

TNoteViewCtrl::TNoteViewCtrl(QObject *parent) : TBaseSimpleViewCtrl(parent)
{
    setObjectName(QStringLiteral("NoteViewCtrl"));
    setTaskDepended(true);
    for (int code : {OvEventCode::TaskFocusSettled, OvEventCode::TaskCreated, OvEventCode::TaskChanged})
        subscribe(code);
    m_print = std::make_unique<TNotePrintLink>(*this);
    setPrintLink(m_print.get());
    registerCommand(
        CommandApply,
        [this](TOvCommandState &state) { state.enabled = m_modified && taskID() >= 0 && editable(); },
        [this] { saveNote(); });
    onEventCode(OvEventCode::RecordOpening, [this](TBaseSimpleViewCtrl &) { askToSave(); });
}

TNoteViewCtrl::~TNoteViewCtrl() = default;

void TNoteViewCtrl::attachEdit(TOvRichEdit *edit)
{
    m_edit = edit;
    edit->formatBar()->hide();
    edit->setEnabled(false);
    m_formatting = std::make_unique<TRichEditController>(edit->textEdit());
    connect(edit, &TOvRichEdit::textChanged, this, [this] {
        if (!m_loading && m_edit && m_edit->textEdit()->document()->isModified())
            setModified(true);
    });
}

bool TNoteViewCtrl::wantsEvent(const TOvEvent &event) const
{
    return wantsFocusedTaskEvent(event);
}

void TNoteViewCtrl::setModified(bool on)
{
    if (m_modified == on)
        return;
    m_modified = on;
    scheduleActionUpdate();
}

void TNoteViewCtrl::askToSave()
{
    if (!m_modified)
        return;
    if (dialogs().confirm(QString::fromLatin1(ModifiedQuestion))) {
        try {
            saveNote();
        } catch (const std::exception &error) {
            reportError(error);
        }
    } else {
        setModified(false);
    }
}

void TNoteViewCtrl::beforeTaskChanged()
{
    askToSave();
}

void TNoteViewCtrl::afterTaskChanged()
{
    loadNote();
}

void TNoteViewCtrl::loadNote()
{
    if (!m_edit)
        return;
    // A refresh of the same task (a change elsewhere) keeps the unsaved note.
    const bool sameTask = taskID() == m_loadedTask;
    m_loadedTask = taskID();
    if (sameTask && m_modified) {
        m_edit->setEnabled(taskID() >= 0 && editable());
        return;
    }
    m_loading = true;
    QTextEdit *text = m_edit->textEdit();
    const int position = text->textCursor().position();
    const int anchor = text->textCursor().anchor();
    try {
        if (taskID() < 0 || !isConnected()) {
            m_edit->clear();
        } else {
            TFbQuery query(queryRead()->transaction());
            query.execute(QStringLiteral("select note from tasks where id=") + QString::number(taskID()));
            m_edit->setRtf(query.next() && !query.isNull(0) ? query.value(0).toByteArray() : QByteArray());
        }
    } catch (...) {
        m_loading = false;
        throw;
    }
    // The caret stays where it was, as far as the new text reaches.
    QTextCursor cursor(text->document());
    const int end = text->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(anchor, 0, end));
    cursor.setPosition(std::clamp(position, 0, end), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->document()->setModified(false);
    m_loading = false;
    setModified(false);
    m_edit->setEnabled(taskID() >= 0 && editable());
}

bool TNoteViewCtrl::saveNote()
{
    if (!m_modified || taskID() < 0 || !editable() || !m_edit || !queryWrite())
        return false;
    struct TBusy
    {
        TOvDialogs &dialogs;
        explicit TBusy(TOvDialogs &d) : dialogs(d) { dialogs.showBusy(QString::fromLatin1(UpdatingText)); }
        ~TBusy() { dialogs.hideBusy(); }
    } busy(dialogs());
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        const bool empty = m_edit->isEmpty();
        TFbQuery update(transaction);
        update.execute(QStringLiteral("update tasks set note=:note,note_plain=:note_plain where id=") +
                           QString::number(taskID()),
                       {{QStringLiteral("note"), empty ? QVariant() : QVariant(m_edit->rtf())},
                        {QStringLiteral("note_plain"), empty ? QVariant() : QVariant(m_edit->plainText())}});
        sqlBatch().clear();
        if (m_changeLog) {
            m_changeLog->clearChanges();
            // Compared with nothing, so that every save is recorded.
            m_changeLog->compareNote(QStringLiteral("None"), QStringLiteral("Changed"));
            m_changeLog->writeChangeLog(taskID(), sqlBatch(), -1);
        }
        if (!sqlBatch().isEmpty())
            executeSQLBatch();
        if (own)
            transaction.commit();
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    m_edit->textEdit()->document()->setModified(false);
    setModified(false);
    if (eventManager())
        eventManager()->post(OvEventCode::TaskChanged, -1);
    return true;
}
