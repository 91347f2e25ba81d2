#pragma once

#include <QList>
#include <QMimeData>

// What a view hands to a drag: the ids of its selected records. Inside the program the ids
// travel as this object; written into another drag's data they travel as a mime type of
// their own, which ids() reads as well.
class TOvBaseTGViewDragObject : public QMimeData
{
    Q_OBJECT

public:
    explicit TOvBaseTGViewDragObject(const QList<qint64> &ids = {});

    static QString mimeType(); // "application/x-orvan-view-ids"

    const QList<qint64> &ids() const { return m_ids; }
    void setIds(const QList<qint64> &ids);
    // Copies the other object's ids.
    void assign(const TOvBaseTGViewDragObject &other) { setIds(other.m_ids); }

    // Puts the ids into any drag data.
    static void write(QMimeData &mime, const QList<qint64> &ids);
    // The ids a drag carries; empty when it carries none.
    static QList<qint64> ids(const QMimeData *mime);

private:
    QList<qint64> m_ids;
};
