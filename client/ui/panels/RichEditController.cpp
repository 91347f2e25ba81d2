#include "ui/panels/RichEditController.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <cmath>

TRichEditController::TRichEditController(QTextEdit *edit, QObject *parent) : QObject(parent), m_edit(edit)
{
    connect(edit, &QTextEdit::cursorPositionChanged, this, &TRichEditController::sync);
    connect(edit, &QTextEdit::currentCharFormatChanged, this, &TRichEditController::sync);
    // Every action follows the field's enabled state.
    edit->installEventFilter(this);
}

void TRichEditController::bind(const TActions &actions)
{
    m_actions = actions;
    auto hook = [this](QAction *action, auto slot) {
        if (action)
            connect(action, &QAction::triggered, this, slot);
    };
    hook(actions.bold, [this] { toggleBold(); });
    hook(actions.italic, [this] { toggleItalic(); });
    hook(actions.underline, [this] { toggleUnderline(); });
    hook(actions.bullets, [this] { toggleBullets(); });
    hook(actions.alignLeft, [this] { setAlignment(Qt::AlignLeft); });
    hook(actions.alignCenter, [this] { setAlignment(Qt::AlignHCenter); });
    hook(actions.alignRight, [this] { setAlignment(Qt::AlignRight); });
    hook(actions.fontSizeUp, [this] { changeFontSize(1); });
    hook(actions.fontSizeDown, [this] { changeFontSize(-1); });
    hook(actions.fontColor, [this] { chooseColor(); });
    for (QAction *action : {actions.bold, actions.italic, actions.underline, actions.bullets,
                            actions.alignLeft, actions.alignCenter, actions.alignRight}) {
        if (action)
            action->setCheckable(true);
    }
    if (actions.fontSize) {
        // Editable, so that a size outside the list shows and can be typed.
        actions.fontSize->setEditable(true);
        actions.fontSize->setValidator(new QIntValidator(1, 999, actions.fontSize));
        if (actions.fontSize->count() == 0) {
            for (int size = MinPickerSize; size <= MaxPickerSize; ++size)
                actions.fontSize->addItem(QString::number(size));
        }
        connect(actions.fontSize, &QComboBox::textActivated, this,
                [this](const QString &text) { setFontSize(text.toInt()); });
    }
    if (actions.fontName)
        connect(actions.fontName, &QComboBox::textActivated, this, &TRichEditController::setFontName);
    connect(m_edit, &QObject::destroyed, this, [this] { m_actions = {}; });
    sync();
}

void TRichEditController::toggleBold()
{
    QTextCharFormat format;
    format.setFontWeight(m_edit->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    m_edit->mergeCurrentCharFormat(format);
    sync();
}

void TRichEditController::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!m_edit->fontItalic());
    m_edit->mergeCurrentCharFormat(format);
    sync();
}

void TRichEditController::toggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!m_edit->fontUnderline());
    m_edit->mergeCurrentCharFormat(format);
    sync();
}

void TRichEditController::toggleBullets()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    if (QTextList *list = cursor.currentList()) {
        for (int i = list->count() - 1; i >= 0; --i)
            list->remove(list->item(i));
        // Read after the removal: the old format still names the list.
        QTextBlockFormat block = cursor.blockFormat();
        block.setIndent(0);
        cursor.setBlockFormat(block);
    } else {
        cursor.createList(QTextListFormat::ListDisc);
    }
    cursor.endEditBlock();
    sync();
}

void TRichEditController::setAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment | Qt::AlignAbsolute);
    sync();
}

void TRichEditController::changeFontSize(int delta)
{
    const double current =
        m_edit->fontPointSize() > 0 ? m_edit->fontPointSize() : m_edit->font().pointSizeF();
    setFontSize(std::max(1, int(std::lround(current)) + delta));
}

void TRichEditController::setFontSize(int points)
{
    if (points < 1)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    m_edit->mergeCurrentCharFormat(format);
    sync();
}

void TRichEditController::setFontName(const QString &name)
{
    if (name.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(
        {name == QLatin1String("Microsoft Sans Serif") ? QStringLiteral("MS Sans Serif") : name});
    m_edit->mergeCurrentCharFormat(format);
    sync();
}

void TRichEditController::chooseColor()
{
    const QColor color = QColorDialog::getColor(m_edit->textColor(), m_edit, tr("Font Color"));
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    m_edit->mergeCurrentCharFormat(format);
}

QString TRichEditController::displayFontName(const QString &family)
{
    return family == QLatin1String("MS Sans Serif") ? QStringLiteral("Microsoft Sans Serif") : family;
}

void TRichEditController::sync()
{
    if (!m_edit)
        return;
    auto check = [](QAction *action, bool on) {
        if (action)
            action->setChecked(on);
    };
    check(m_actions.bold, m_edit->fontWeight() >= QFont::Bold);
    check(m_actions.italic, m_edit->fontItalic());
    check(m_actions.underline, m_edit->fontUnderline());
    check(m_actions.bullets, m_edit->textCursor().currentList() != nullptr);
    const Qt::Alignment alignment = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    check(m_actions.alignCenter, alignment & Qt::AlignHCenter);
    check(m_actions.alignRight, alignment & Qt::AlignRight);
    check(m_actions.alignLeft, !(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    if (m_actions.fontSize) {
        const QSignalBlocker block(m_actions.fontSize);
        const double size =
            m_edit->fontPointSize() > 0 ? m_edit->fontPointSize() : m_edit->font().pointSizeF();
        m_actions.fontSize->setCurrentText(QString::number(int(std::lround(size))));
    }
    if (m_actions.fontName) {
        const QSignalBlocker block(m_actions.fontName);
        const QStringList families = m_edit->currentCharFormat().fontFamilies().toStringList();
        const QString family = families.isEmpty() ? m_edit->font().family() : families.first();
        m_actions.fontName->setCurrentText(displayFontName(family));
    }
    syncEnabled();
}

void TRichEditController::syncEnabled()
{
    const bool enabled = m_edit && m_edit->isEnabled();
    for (QAction *action : {m_actions.bold, m_actions.italic, m_actions.underline, m_actions.bullets,
                            m_actions.alignLeft, m_actions.alignCenter, m_actions.alignRight,
                            m_actions.fontSizeUp, m_actions.fontSizeDown, m_actions.fontColor}) {
        if (action)
            action->setEnabled(enabled);
    }
    for (QComboBox *box : {m_actions.fontName, m_actions.fontSize}) {
        if (box)
            box->setEnabled(enabled);
    }
}

bool TRichEditController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::EnabledChange)
        syncEnabled();
    return QObject::eventFilter(watched, event);
}
