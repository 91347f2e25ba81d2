#include "widgets/richedit/OvRichEdit.h"

#include "data/rtf/OvRtf.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QIcon>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

TOvRichEdit::TOvRichEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_bar = new QToolBar(this);
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(true);
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_bar);
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_edit);

    m_font = new QFontComboBox(m_bar);
    m_font->setFocusPolicy(Qt::ClickFocus);
    m_font->setMaximumWidth(170);
    m_size = new QComboBox(m_bar);
    m_size->setEditable(true);
    m_size->setFocusPolicy(Qt::ClickFocus);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_size->addItem(QString::number(size));
    m_bar->addWidget(m_font);
    m_bar->addWidget(m_size);
    m_bar->addSeparator();

    const auto add = [this](const QString &icon, const QString &text, const QKeySequence &key) {
        QAction *action = m_bar->addAction(QIcon::fromTheme(icon), text);
        action->setCheckable(true);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    m_bold = add(QStringLiteral("format-text-bold"), tr("Bold"), QKeySequence::Bold);
    m_italic = add(QStringLiteral("format-text-italic"), tr("Italic"), QKeySequence::Italic);
    m_underline = add(QStringLiteral("format-text-underline"), tr("Underline"), QKeySequence::Underline);
    m_bar->addSeparator();
    auto *align = new QActionGroup(this);
    m_left = add(QStringLiteral("format-justify-left"), tr("Align Left"), {});
    m_center = add(QStringLiteral("format-justify-center"), tr("Center"), {});
    m_right = add(QStringLiteral("format-justify-right"), tr("Align Right"), {});
    align->addAction(m_left);
    align->addAction(m_center);
    align->addAction(m_right);
    m_bullets = add(QStringLiteral("format-list-unordered"), tr("Bullets"), {});
    m_bar->addSeparator();
    m_color = m_bar->addAction(QIcon::fromTheme(QStringLiteral("format-text-color")), tr("Font Color"));

    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        mergeFormat(format);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        mergeFormat(format);
    });
    connect(m_left, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_center, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignHCenter); });
    connect(m_right, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(m_bullets, &QAction::triggered, this, [this](bool on) {
        QTextCursor cursor = m_edit->textCursor();
        if (on) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList *list = cursor.currentList()) {
            list->remove(cursor.block());
            QTextBlockFormat block = cursor.blockFormat();
            block.setIndent(0);
            cursor.setBlockFormat(block);
        }
    });
    connect(m_color, &QAction::triggered, this, [this] {
        const QColor color = QColorDialog::getColor(m_edit->textColor(), this);
        if (!color.isValid())
            return;
        QTextCharFormat format;
        format.setForeground(color);
        mergeFormat(format);
    });
    connect(m_font, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        mergeFormat(format);
        m_edit->setFocus();
    });
    connect(m_size, &QComboBox::textActivated, this, [this](const QString &text) {
        const double size = text.toDouble();
        if (size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
        m_edit->setFocus();
    });
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, [this] { syncBar(); });
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] { syncBar(); });
    connect(m_edit, &QTextEdit::textChanged, this, &TOvRichEdit::textChanged);
    syncBar();
}

void TOvRichEdit::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_edit->mergeCurrentCharFormat(format);
}

void TOvRichEdit::syncBar()
{
    const QTextCharFormat format = m_edit->currentCharFormat();
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    const Qt::Alignment alignment = m_edit->alignment();
    m_center->setChecked(alignment & Qt::AlignHCenter);
    m_right->setChecked(alignment & Qt::AlignRight);
    m_left->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    m_bullets->setChecked(m_edit->textCursor().currentList() != nullptr);
    const QFont font = format.font();
    m_font->setCurrentFont(font);
    if (font.pointSizeF() > 0)
        m_size->setEditText(QString::number(font.pointSizeF()));
}

void TOvRichEdit::setRtf(const QByteArray &data)
{
    if (data.isEmpty()) {
        m_edit->clear();
        return;
    }
    TOvRtfReader::read(data, *m_edit->document());
}

QByteArray TOvRichEdit::rtf() const
{
    return TOvRtfWriter::write(*m_edit->document());
}

QString TOvRichEdit::plainText() const
{
    return m_edit->document()->toPlainText();
}

bool TOvRichEdit::isEmpty() const
{
    return m_edit->document()->blockCount() <= 1 && m_edit->document()->firstBlock().text().isEmpty();
}

void TOvRichEdit::clear()
{
    m_edit->clear();
}
