#include "ui/main/OvInputQueryDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

TOvInputQueryDialog::TOvInputQueryDialog(const QString &prompt, const QString &label, const QString &value,
                                         QWidget *parent)
    : QDialog(parent), m_edit(new QLineEdit(value)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setObjectName(QStringLiteral("InputQueryDialog"));
    setWindowTitle(prompt);
    m_edit->setObjectName(QStringLiteral("edValue"));
    m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 48);
    m_edit->selectAll();

    auto *form = new QFormLayout;
    auto *caption = new QLabel(label);
    caption->setBuddy(m_edit);
    form->addRow(caption, m_edit);

    // The prompt stands in the dialog too: not every desktop shows window titles.
    auto *promptLabel = new QLabel(prompt);
    promptLabel->setObjectName(QStringLiteral("lbPrompt"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &TOvInputQueryDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TOvInputQueryDialog::reject);
    m_messenger = [](QWidget *parent, const QString &message) {
        QMessageBox::information(parent, parent->windowTitle(), message);
    };
    m_edit->setFocus();
}

QString TOvInputQueryDialog::value() const
{
    return m_edit->text();
}

void TOvInputQueryDialog::accept()
{
    if (m_validator) {
        const QString refusal = m_validator(value());
        if (!refusal.isEmpty()) {
            if (m_messenger)
                m_messenger(this, refusal);
            m_edit->setFocus();
            m_edit->selectAll();
            return;
        }
    }
    QDialog::accept();
}
