#pragma once

#include <QStyledItemDelegate>

#include <array>

class TOvViewCore;
enum class TOvCellKind;

// Draws data cells by their column's kind: text, check box, progress bar, picture, picture
// with text, hyperlink; with the colours and font of the controller's style hook.
class TOvCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TOvCellDelegate(TOvViewCore *core, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Rows not read yet answer without reading them, so that laying out never reads rows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of one line of cells.
    int lineHeight(const QWidget *widget) const;
    // The width a cell's content needs.
    int contentWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // On by default: text cells (with an icon or not) skip the style's item layout, which shapes
    // each text several times, and draw their text once. Off draws every cell through the style.
    void setDirectText(bool on) { m_directText = on; }
    bool directText() const { return m_directText; }
    // On by default: check box and progress bar cells are drawn by the style once for each look
    // (value, state, colours, font) and place, and copied from what was drawn on later paints.
    // Off draws each of them every time.
    void setCachedCells(bool on) { m_cachedCells = on; }
    bool cachedCells() const { return m_cachedCells; }
    // Cells copied from what was drawn before, and cells drawn and kept, since the delegate was made.
    qint64 cachedCellCount() const { return m_cachedCellCount; }
    qint64 cachedLookCount() const { return m_cachedLookCount; }
    // Forgets the cells kept by every grid.
    static void clearCachedCells();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // What a check box or progress bar cell shows besides its option.
    struct TLook
    {
        TOvCellKind kind;
        int value; // check state or percent
        QString text;
    };

    void paintLook(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style,
                   const TLook &look) const;
    bool paintCached(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style,
                     const TLook &look) const;
    quint64 paletteHash(const QPalette &palette) const;
    void paintPanel(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style) const;
    bool paintPlainText(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style) const;

    TOvViewCore *m_core;
    bool m_directText = true;
    bool m_cachedCells = true;
    // The colours of the last palettes seen, by their cache key: cells share a few palettes.
    struct TPaletteHash
    {
        qint64 key = 0;
        quint64 hash = 0;
    };
    mutable std::array<TPaletteHash, 4> m_paletteHashes{};
    mutable int m_nextPaletteHash = 0;
    mutable qint64 m_cachedCellCount = 0;
    mutable qint64 m_cachedLookCount = 0;
};
