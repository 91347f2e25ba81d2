#pragma once

#include "domain/attachments/Attachment.h"
#include "ui/editors/FrmBase.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TOvDialogs;

// The attachment dialog: type (link or file), its address or path, and a description. OK runs
// the checks (size limit, missing file) and keeps the dialog open on the first failure.
class TFrmEditAttachment : public TFrmBase
{
    Q_OBJECT

public:
    TFrmEditAttachment(TOvDialogs &dialogs, const TAttachmentDataObject &values, bool isNew,
                       bool typeAndUrlLocked, int maxFileMb, QWidget *parent = nullptr);

    // Shows the dialog on values; true (and values updated) on OK.
    static bool editAttachment(TOvDialogs &dialogs, TAttachmentDataObject &values, bool isNew,
                               bool typeAndUrlLocked, int maxFileMb, QWidget *parent = nullptr);

    TAttachmentDataObject values() const;
    QComboBox *typeCombo() const { return m_type; }
    QLineEdit *urlEdit() const { return m_url; }
    QToolButton *browseButton() const { return m_browse; }
    QPlainTextEdit *descriptionEdit() const { return m_description; }
    bool modified() const { return m_modified; }

    void executeOk() override;
    void updateOk() override;

private:
    TOvDialogs &m_dialogs;
    bool m_locked;
    int m_maxFileMb;
    bool m_modified = false;
    QComboBox *m_type = nullptr;
    QLineEdit *m_url = nullptr;
    QToolButton *m_browse = nullptr;
    QPlainTextEdit *m_description = nullptr;
};
