#pragma once

#include <QByteArray>
#include <QWidget>

class QAction;
class QFontComboBox;
class QComboBox;
class QTextEdit;
class QToolBar;

// A rich-text box with its format bar (bold, italic, underline, alignment, bullets, font, size,
// colour). Its content moves in and out as RTF.
class TOvRichEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TOvRichEdit(QWidget *parent = nullptr);

    QTextEdit *textEdit() const { return m_edit; }
    QToolBar *formatBar() const { return m_bar; }
    QAction *boldAction() const { return m_bold; }
    QAction *italicAction() const { return m_italic; }
    QAction *underlineAction() const { return m_underline; }
    QAction *bulletAction() const { return m_bullets; }

    // Replaces the content; RTF or plain text (empty clears).
    void setRtf(const QByteArray &data);
    QByteArray rtf() const;
    QString plainText() const;
    // True when the box holds nothing but one empty line.
    bool isEmpty() const;
    void clear();

signals:
    void textChanged();

private:
    void mergeFormat(const class QTextCharFormat &format);
    void syncBar();

    QTextEdit *m_edit = nullptr;
    QToolBar *m_bar = nullptr;
    QFontComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_left = nullptr;
    QAction *m_center = nullptr;
    QAction *m_right = nullptr;
    QAction *m_bullets = nullptr;
    QAction *m_color = nullptr;
};
