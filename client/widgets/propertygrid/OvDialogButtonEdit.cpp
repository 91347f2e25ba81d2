#include "widgets/propertygrid/OvDialogButtonEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

TOvDialogButtonEdit::TOvDialogButtonEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setReadOnly(true);
    m_edit->setFrame(false);
    layout->addWidget(m_edit);
    m_button->setText(QStringLiteral("..."));
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(tr("Edit (Alt+Down)"));
    layout->addWidget(m_button);
    // The field itself has no focus: the view would select its text, hiding its start.
    m_edit->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_button, &QToolButton::clicked, this, &TOvDialogButtonEdit::buttonClicked);
}

void TOvDialogButtonEdit::setText(const QString &text)
{
    m_edit->setText(text);
    m_edit->setCursorPosition(0);
}

QString TOvDialogButtonEdit::text() const
{
    return m_edit->text();
}

void TOvDialogButtonEdit::keyPressEvent(QKeyEvent *key)
{
    {
        if ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4) {
            emit buttonClicked();
            return;
        }
    }
    QWidget::keyPressEvent(key);
}
