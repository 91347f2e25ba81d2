#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A value that is edited in a dialog: the field shows the value's text, the button ("...",
// Alt+Down, F4 or Enter) asks for the dialog through buttonClicked.
class TOvDialogButtonEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TOvDialogButtonEdit(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};
