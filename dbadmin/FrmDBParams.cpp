#include "dbadmin/FrmDBParams.h"

#include "dbadmin/OvFileDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDBParams::TFrmDBParams(const QString &name, const QString &host, const QString &path,
                           const QString &browseFolder, QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(name, this)), m_host(new QLineEdit(host, this)),
      m_path(new QLineEdit(path, this)), m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_browseFolder(browseFolder)
{
    setObjectName(QStringLiteral("TFrmDBParams"));
    setWindowTitle(tr("Input Database Params"));
    m_name->setObjectName(QStringLiteral("edName"));
    m_host->setObjectName(QStringLiteral("edHost"));
    m_path->setObjectName(QStringLiteral("edPath"));
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_browse->setAutoDefault(false);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Host:"), m_host);
    form->addRow(tr("Database path:"), pathRow);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("Ok"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmDBParams::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmDBParams::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    for (QLineEdit *edit : {m_name, m_host, m_path})
        connect(edit, &QLineEdit::textChanged, this, &TFrmDBParams::updateOk);
    connect(m_browse, &QPushButton::clicked, this, &TFrmDBParams::browse);
    updateOk();
}

QString TFrmDBParams::name() const
{
    return m_name->text();
}

QString TFrmDBParams::host() const
{
    return m_host->text();
}

QString TFrmDBParams::path() const
{
    return m_path->text();
}

void TFrmDBParams::accept()
{
    for (QLineEdit *edit : {m_name, m_host, m_path}) {
        if (edit->text().isEmpty()) {
            edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void TFrmDBParams::browse()
{
    const QString file = TOvFileDialog::getOpenFileName(
        this, tr("Database path"), m_browseFolder, tr("Firebird databases (*.gdb *.fdb);;All files (*)"));
    if (!file.isEmpty())
        m_path->setText(file);
}

void TFrmDBParams::updateOk()
{
    m_ok->setEnabled(!m_name->text().isEmpty() && !m_host->text().isEmpty() && !m_path->text().isEmpty());
}
