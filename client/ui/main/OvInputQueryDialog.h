#pragma once

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// A one-line input dialog: a prompt as its title, a labelled line and Ok / Cancel. A check run on
// Ok may refuse the text: its message is shown, the text is kept and the line gets the focus.
class TOvInputQueryDialog : public QDialog
{
    Q_OBJECT

public:
    // Answers why a text is refused, or an empty text to accept it.
    using TValidator = std::function<QString(const QString &text)>;
    // Shows the refusal (a message box unless replaced).
    using TMessenger = std::function<void(QWidget *parent, const QString &message)>;

    TOvInputQueryDialog(const QString &prompt, const QString &label, const QString &value,
                        QWidget *parent = nullptr);

    void setValidator(TValidator validator) { m_validator = std::move(validator); }
    void setMessenger(TMessenger messenger) { m_messenger = std::move(messenger); }

    QString value() const;
    QLineEdit *lineEdit() const { return m_edit; }
    QDialogButtonBox *buttons() const { return m_buttons; }

    void accept() override;

private:
    QLineEdit *m_edit;
    QDialogButtonBox *m_buttons;
    TValidator m_validator;
    TMessenger m_messenger;
};
