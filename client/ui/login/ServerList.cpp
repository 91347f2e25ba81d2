#include "ui/login/ServerList.h"

#include "data/OvDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString SelectServerText = QStringLiteral("You need to select server.");
}

TFrmServerList::TFrmServerList(const TServerMap &servers, TOvDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_servers(servers), m_dialogs(dialogs), m_serverList(new QComboBox(this))
{
    setObjectName(QStringLiteral("FrmServerList"));
    setWindowTitle(QStringLiteral("Database information servers"));
    auto *layout = new QVBoxLayout(this);
    auto *note =
        new QLabel(QStringLiteral("More than one database information server answered. Choose the one "
                                  "to take the databases from."),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_serverList->setObjectName(QStringLiteral("cbServerList"));
    m_serverList->setMinimumWidth(260);
    for (auto it = m_servers.cbegin(); it != m_servers.cend(); ++it)
        m_serverList->addItem(it.key(), it.key());
    if (m_serverList->count() > 0)
        m_serverList->setCurrentIndex(0);
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("Server list:"), this);
    label->setBuddy(m_serverList);
    form->addRow(label, m_serverList);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmServerList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmServerList::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<TFrmServerList::TChoice> TFrmServerList::choice() const
{
    const QString host = m_serverList->currentData().toString();
    if (m_serverList->currentIndex() < 0 || !m_servers.contains(host))
        return std::nullopt;
    return TChoice{host, m_servers.value(host)};
}

void TFrmServerList::accept()
{
    if (!choice()) {
        m_dialogs.information(SelectServerText);
        m_serverList->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<TFrmServerList::TChoice> TFrmServerList::selectServer(const TServerMap &servers,
                                                                    TOvDialogs &dialogs, QWidget *parent)
{
    TFrmServerList dialog(servers, dialogs, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
