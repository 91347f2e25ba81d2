#include "ui/attachments/FrmEditAttachment.h"

#include "data/OvDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int MaxUrlLength = 1023;
constexpr int MaxDescriptionLength = 2000;
} // namespace

TFrmEditAttachment::TFrmEditAttachment(TOvDialogs &dialogs, const TAttachmentDataObject &values, bool isNew,
                                       bool typeAndUrlLocked, int maxFileMb, QWidget *parent)
    : TFrmBase(parent), m_dialogs(dialogs), m_locked(typeAndUrlLocked), m_maxFileMb(maxFileMb)
{
    setWindowTitle(isNew ? tr("New Attachment") : tr("Edit Attachment"));
    auto *form = new QFormLayout;
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("Type"));
    m_type->addItem(QIcon::fromTheme(QStringLiteral("text-html")), tr("Link"),
                    TAttachmentDataObject::TypeLink);
    m_type->addItem(QIcon::fromTheme(QStringLiteral("text-x-generic")), tr("File"),
                    TAttachmentDataObject::TypeFile);
    m_type->setCurrentIndex(m_type->findData(values.type));
    form->addRow(tr("&Type:"), m_type);
    m_url = new QLineEdit(values.url);
    m_url->setObjectName(QStringLiteral("URL"));
    m_url->setMaxLength(MaxUrlLength);
    m_browse = new QToolButton;
    m_browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_browse->setToolTip(tr("Selecting file for attachment"));
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(m_url, 1);
    urlRow->addWidget(m_browse);
    auto *urlLabel = new QLabel(tr("&URL:"));
    urlLabel->setBuddy(m_url);
    form->addRow(urlLabel, urlRow);
    m_description = new QPlainTextEdit(values.description);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setTabChangesFocus(true);
    form->addRow(tr("&Description:"), m_description);
    contentLayout()->addLayout(form);
    m_type->setEnabled(!m_locked);
    m_url->setReadOnly(m_locked);
    m_browse->setEnabled(!m_locked);
    m_modified = isNew;

    const auto changed = [this] {
        m_modified = true;
        updateActions();
    };
    connect(m_type, &QComboBox::currentIndexChanged, this, changed);
    connect(m_url, &QLineEdit::textChanged, this, changed);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this, changed] {
        // The description holds at most 2000 characters.
        const QString text = m_description->toPlainText();
        if (text.size() > MaxDescriptionLength) {
            const QSignalBlocker block(m_description);
            m_description->setPlainText(text.left(MaxDescriptionLength));
            m_description->moveCursor(QTextCursor::End);
        }
        changed();
    });
    connect(m_browse, &QToolButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Selecting file for attachment"), m_url->text());
        if (path.isEmpty())
            return;
        m_url->setText(path);
        m_type->setCurrentIndex(m_type->findData(TAttachmentDataObject::TypeFile));
    });
    resize(520, 260);
    updateActions();
}

TAttachmentDataObject TFrmEditAttachment::values() const
{
    TAttachmentDataObject v;
    v.type = m_type->currentIndex() < 0 ? TAttachmentDataObject::TypeNone : m_type->currentData().toInt();
    v.url = m_url->text().trimmed();
    v.description = m_description->toPlainText();
    return v;
}

void TFrmEditAttachment::updateOk()
{
    okButton()->setEnabled(m_modified);
}

void TFrmEditAttachment::executeOk()
{
    const TAttachmentDataObject::TCheck check = values().check(m_maxFileMb, m_locked);
    if (!check.valid) {
        m_dialogs.information(check.message);
        switch (check.field) {
        case TAttachmentDataObject::TField::Type:
            m_type->setFocus();
            break;
        case TAttachmentDataObject::TField::Url:
            m_url->setFocus();
            break;
        case TAttachmentDataObject::TField::Description:
            m_description->setFocus();
            break;
        case TAttachmentDataObject::TField::None:
            break;
        }
        return;
    }
    closeDialog(QDialog::Accepted);
}

bool TFrmEditAttachment::editAttachment(TOvDialogs &dialogs, TAttachmentDataObject &values, bool isNew,
                                        bool typeAndUrlLocked, int maxFileMb, QWidget *parent)
{
    TFrmEditAttachment dialog(dialogs, values, isNew, typeAndUrlLocked, maxFileMb, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}
