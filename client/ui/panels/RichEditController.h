#pragma once

#include <QObject>
#include <QPointer>
#include <QTextEdit>

class QAction;
class QComboBox;

// Binds a rich-text field to the formatting actions of a panel or an editor: each action acts on
// the selection and shows its state; the pickers show the selection's font and apply a choice.
class TRichEditController : public QObject
{
    Q_OBJECT

public:
    struct TActions
    {
        QAction *bold = nullptr;
        QAction *italic = nullptr;
        QAction *underline = nullptr;
        QAction *bullets = nullptr;
        QAction *alignLeft = nullptr;
        QAction *alignCenter = nullptr;
        QAction *alignRight = nullptr;
        QAction *fontSizeUp = nullptr;
        QAction *fontSizeDown = nullptr;
        QAction *fontColor = nullptr;
        QComboBox *fontName = nullptr;
        QComboBox *fontSize = nullptr;
    };

    explicit TRichEditController(QTextEdit *edit, QObject *parent = nullptr);

    void bind(const TActions &actions);
    QTextEdit *edit() const { return m_edit; }

    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleBullets();
    void setAlignment(Qt::Alignment alignment);
    // Changes the selection's size by delta points; never below 1.
    void changeFontSize(int delta);
    void setFontSize(int points);
    void setFontName(const QString &name);
    // Brings the actions and pickers up to date with the caret.
    void sync();

    // The picker's name of a font ("MS Sans Serif" reads "Microsoft Sans Serif").
    static QString displayFontName(const QString &family);
    static constexpr int MinPickerSize = 5;
    static constexpr int MaxPickerSize = 44;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseColor();
    void syncEnabled();

    QPointer<QTextEdit> m_edit;
    TActions m_actions;
};
