#pragma once

#include "ui/framework/BaseSimpleViewCtrl.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QPointer>

#include <memory>

class TNotifyLogCtrl;
class TRichEditController;

// The "Notes" panel: the focused task's rich-text note, edited in place and saved with Apply.
class TNoteViewCtrl : public TBaseSimpleViewCtrl
{
    Q_OBJECT

public:
    static constexpr int CommandApply = 101;
    static constexpr const char *UpdatingText = "Updating note...";
    static constexpr const char *ModifiedQuestion = "Note has been modified. Do you want to save it?";

    explicit TNoteViewCtrl(QObject *parent = nullptr);
    ~TNoteViewCtrl() override;

    // The note field; the controller hides the field's own format bar (the panel has one).
    void attachEdit(TOvRichEdit *edit);
    TOvRichEdit *edit() const { return m_edit; }
    TRichEditController *formatting() const { return m_formatting.get(); }
    void setChangeLog(TNotifyLogCtrl *log) { m_changeLog = log; }

    bool modified() const { return m_modified; }
    // Saves the note when it is modified and the task is shown and editable; false otherwise.
    bool saveNote();
    void loadNote();

    bool wantsEvent(const TOvEvent &event) const override;
    void beforeTaskChanged() override;
    void afterTaskChanged() override;

private:
    void setModified(bool on);
    void askToSave();

    QPointer<TOvRichEdit> m_edit;
    std::unique_ptr<TRichEditController> m_formatting;
    std::unique_ptr<TOvPrintLink> m_print;
    TNotifyLogCtrl *m_changeLog = nullptr;
    bool m_modified = false;
    bool m_loading = false;
    qint64 m_loadedTask = -1;
};
