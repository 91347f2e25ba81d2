#include "widgets/grid/OvCoreWidget.h"

#include "widgets/grid/OvItemView.h"
#include "widgets/grid/OvViewCore.h"

#include <QCursor>

#include <algorithm>

TOvCoreWidget::TOvCoreWidget(QWidget *parent) : QWidget(parent)
{
}

TOvCoreWidget::~TOvCoreWidget() = default;

void TOvCoreWidget::bindCore(TOvViewCore *core)
{
    m_core = core;
    connect(core, &TOvViewCore::doubleClicked, this, &TOvCoreWidget::doubleClicked);
    connect(core, &TOvViewCore::keyPressed, this, &TOvCoreWidget::keyPressed);
    connect(core, &TOvViewCore::mousePressed, this, &TOvCoreWidget::mousePressed);
    connect(core, &TOvViewCore::previewVisibleChanged, this, &TOvCoreWidget::previewVisibleChanged);
    connect(core, &TOvViewCore::dragStarting, this, &TOvCoreWidget::dragStarting);
    connect(core, &TOvViewCore::dragMoving, this, &TOvCoreWidget::dragMoving);
    connect(core, &TOvViewCore::dropped, this, &TOvCoreWidget::dropped);
    connect(core, &TOvViewCore::hyperlinkClicked, this, &TOvCoreWidget::hyperlinkClicked);
    connect(core, &TOvViewCore::checkBoxClicked, this, &TOvCoreWidget::checkBoxClicked);
    connect(core, &TOvViewCore::contextMenuRequested, this, &TOvCoreWidget::contextMenuRequested);
    connect(core, &TOvViewCore::headerContextMenuRequested, this, &TOvCoreWidget::headerContextMenuRequested);
    // The header menu's sort entries: sort by the column alone, or drop it from the sort.
    connect(core, &TOvViewCore::sortRequested, this, [this](const QString &name, int order) {
        QList<TOvColumnSort> sort = m_core->sort;
        int index = -1;
        m_core->sortOrderOf(name, &index);
        if (order < 0) {
            if (index >= 0)
                sort.removeAt(index);
        } else {
            sort = {{name, Qt::SortOrder(order)}};
        }
        setSortColumns(sort);
    });
}

QStringList TOvCoreWidget::columnNames() const
{
    return m_core->columnNames();
}

QString TOvCoreWidget::columnOfField(const QString &fieldName) const
{
    return m_core->columnOfField(fieldName);
}

void TOvCoreWidget::setColumnVisible(const QString &name, bool visible)
{
    m_core->setColumnVisible(name, visible);
}

bool TOvCoreWidget::isColumnVisible(const QString &name) const
{
    return m_core->isColumnVisible(name);
}

void TOvCoreWidget::setColumnWidth(const QString &name, int width)
{
    m_core->setColumnWidth(name, width);
}

int TOvCoreWidget::columnWidth(const QString &name) const
{
    return m_core->columnWidth(name);
}

int TOvCoreWidget::columnIndex(const QString &name) const
{
    return m_core->columnIndex(name);
}

void TOvCoreWidget::moveColumn(const QString &name, int visualIndex)
{
    m_core->moveColumn(name, visualIndex);
}

void TOvCoreWidget::setColumnAutoWidth(bool on)
{
    m_core->setAutoWidth(on);
}

bool TOvCoreWidget::columnAutoWidth() const
{
    return m_core->autoWidth();
}

void TOvCoreWidget::bestFit()
{
    m_core->bestFit();
}

void TOvCoreWidget::setMultiSelect(bool on)
{
    m_core->setMultiSelect(on);
}

bool TOvCoreWidget::multiSelect() const
{
    return m_core->multiSelect();
}

void TOvCoreWidget::showColumnChooser()
{
    m_core->showColumnChooser();
}

void TOvCoreWidget::setHeaderMenuEnabled(bool on)
{
    m_core->headerMenuEnabled = on;
}

QList<TOvColumnSort> TOvCoreWidget::sortColumns() const
{
    return m_core->sort;
}

void TOvCoreWidget::clearSorting()
{
    setSortColumns({});
}

void TOvCoreWidget::setFooterVisible(bool on)
{
    m_core->setFooterVisible(on);
}

bool TOvCoreWidget::isFooterVisible() const
{
    return m_core->footerVisible();
}

QList<TOvGridSummary> TOvCoreWidget::footerSummaries() const
{
    return m_core->footerItems;
}

QString TOvCoreWidget::previewField() const
{
    return m_core->previewField;
}

bool TOvCoreWidget::hasPreview() const
{
    return !m_core->previewField.isEmpty();
}

void TOvCoreWidget::setPreviewVisible(bool on)
{
    m_core->setPreviewVisible(on);
}

bool TOvCoreWidget::isPreviewVisible() const
{
    return m_core->previewVisible;
}

void TOvCoreWidget::setPreviewMaxLines(int lines)
{
    m_core->previewMaxLines = std::max(1, lines);
    m_core->view()->relayoutRows();
}

void TOvCoreWidget::setPreviewRichText(bool rich)
{
    m_core->previewRich = rich;
    m_core->view()->relayoutRows();
}

TOvHitInfo TOvCoreWidget::hitTestAtCursor() const
{
    return hitTest(mapFromGlobal(QCursor::pos()));
}

bool TOvCoreWidget::isOverRecord() const
{
    return hitTestAtCursor().area == TOvHitInfo::Record;
}

bool TOvCoreWidget::isOverEmptyArea() const
{
    return hitTestAtCursor().area == TOvHitInfo::EmptyArea;
}

qint64 TOvCoreWidget::focusedId() const
{
    const QVariant key = focusedKey();
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    return key.isValid() && ok ? id : -1;
}

QList<qint64> TOvCoreWidget::selectedIds() const
{
    QList<qint64> ids;
    for (const QVariant &key : selectedKeys())
        ids.append(key.toLongLong());
    return ids;
}

int TOvCoreWidget::selectedCount() const
{
    return int(m_core->selectedDataRows().size());
}

bool TOvCoreWidget::exportToXlsx(const QString &fileName, QString *error)
{
    prepareOutput();
    return m_core->exportToXlsx(fileName, error);
}

bool TOvCoreWidget::exportToHtml(const QString &fileName, QString *error)
{
    prepareOutput();
    return m_core->exportToHtml(fileName, error);
}

void TOvCoreWidget::print(QPrinter &printer)
{
    prepareOutput();
    m_core->print(printer);
}

void TOvCoreWidget::printPreview(QWidget *parent)
{
    prepareOutput();
    m_core->printPreview(parent);
}

void TOvCoreWidget::beginUpdate()
{
    m_core->beginUpdate();
}

void TOvCoreWidget::endUpdate()
{
    m_core->endUpdate();
}

bool TOvCoreWidget::isUpdating() const
{
    return m_core->updateDepth > 0;
}
