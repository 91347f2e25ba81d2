#pragma once

#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridTypes.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

class QMimeData;
class QPrinter;
class TOvViewCore;

// What the grid and the tree list offer alike around their TOvViewCore: the column, option,
// footer, preview and update calls that go straight to the core, and the signals the core's
// events are passed on as.
class TOvCoreWidget : public QWidget
{
    Q_OBJECT
public:
    // ---- Columns (addressed by name)
    // All column names in visual order (hidden ones included).
    QStringList columnNames() const;
    // The first column bound to the field, case-insensitive; empty when none.
    QString columnOfField(const QString &fieldName) const;
    void setColumnVisible(const QString &name, bool visible);
    bool isColumnVisible(const QString &name) const;
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    // Visual position among all columns.
    int columnIndex(const QString &name) const;
    void moveColumn(const QString &name, int visualIndex);

    // ---- Options
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const;
    // Sizes all visible columns to their caption and the rows read so far.
    void bestFit();
    void setMultiSelect(bool on);
    bool multiSelect() const;
    // Shows the dialog where hidden columns are shown again and shown ones hidden.
    void showColumnChooser();
    // The built-in header menu; off leaves the right click to the signal
    // headerContextMenuRequested alone.
    void setHeaderMenuEnabled(bool on);
    QList<TOvColumnSort> sortColumns() const;
    virtual void setSortColumns(const QList<TOvColumnSort> &sort) = 0;
    void clearSorting();

    // ---- Footer
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    QList<TOvGridSummary> footerSummaries() const;

    // ---- Preview line: a note drawn under every data row across all columns
    QString previewField() const;
    bool hasPreview() const;
    void setPreviewVisible(bool on);
    bool isPreviewVisible() const;
    void setPreviewMaxLines(int lines);
    // Rich: RTF or Qt rich text, recognised by its content; plain: shown as it stands.
    void setPreviewRichText(bool rich);

    // ---- Hit tests (pos in this widget's coordinates; without it, the mouse position)
    virtual TOvHitInfo hitTest(const QPoint &pos) const = 0;
    TOvHitInfo hitTestAtCursor() const;
    bool isOverRecord() const;
    bool isOverEmptyArea() const;

    // ---- Focus and selection
    virtual QVariant focusedKey() const = 0;
    qint64 focusedId() const; // -1 when none
    // Selected data rows in view order.
    virtual QVariantList selectedKeys() const = 0;
    QList<qint64> selectedIds() const;
    int selectedCount() const;

    // ---- Export and print: visible columns
    bool exportToXlsx(const QString &fileName, QString *error = nullptr);
    bool exportToHtml(const QString &fileName, QString *error = nullptr);
    void print(QPrinter &printer);
    // The print preview dialog; returns when it is closed.
    void printPreview(QWidget *parent = nullptr);

    // ---- Update brackets: changes inside are shown once when the outermost one closes.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const;

Q_SIGNALS:
    void doubleClicked(const TOvHitInfo &hit);
    // Before the widget handles a key; accept() the event to consume it.
    void keyPressed(QKeyEvent *event);
    void mousePressed(QMouseEvent *event, const TOvHitInfo &hit);
    // Visibility, width, order or caption of a column changed.
    void columnsChanged();
    void previewVisibleChanged(bool visible);
    // A drag of the selected rows starts; the keys are in mime already (TOvDragKeys).
    void dragStarting(QMimeData *mime);
    // Over the rows during a drag; accept the event to allow the drop there.
    void dragMoving(QDragMoveEvent *event, const TOvHitInfo &hit);
    void dropped(QDropEvent *event, const TOvHitInfo &hit);
    void hyperlinkClicked(const QString &columnName, const QVariant &value);
    void checkBoxClicked(const QString &columnName, const QVariant &key);
    void contextMenuRequested(const QPoint &globalPos, const TOvHitInfo &hit);
    void headerContextMenuRequested(const QPoint &globalPos, const QString &columnName);

protected:
    explicit TOvCoreWidget(QWidget *parent = nullptr);
    ~TOvCoreWidget() override;

    // The core the calls go to; its events are passed on as this widget's signals (all but
    // columnsChanged, which each widget passes on itself). Not owned.
    void bindCore(TOvViewCore *core);
    // Called before export and print, to have every row there.
    virtual void prepareOutput() {}

private:
    TOvViewCore *m_core = nullptr;
};
