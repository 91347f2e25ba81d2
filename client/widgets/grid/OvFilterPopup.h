#pragma once

#include <QFrame>
#include <QIcon>
#include <QVariantList>

class QListWidget;
class QPushButton;

// The drop-down of a column header filter: the column's values (asked of the row source) as a
// check list; OK filters by the checked ones, Clear removes the column's filter.
class TOvFilterPopup : public QFrame
{
    Q_OBJECT
public:
    struct TEntry
    {
        QVariant value;
        QString text;
        QIcon icon;
    };

    TOvFilterPopup(const QString &columnName, const QList<TEntry> &entries, const QVariantList &checked,
                   QWidget *parent = nullptr);

    QString columnName() const { return m_column; }
    QListWidget *list() const { return m_list; }
    // Checks the entries with these values (tests, keyboard users).
    void setChecked(const QVariantList &values);
    QVariantList checkedValues() const;
    void showBelow(const QRect &globalSection);
    QPushButton *okButton() const { return m_ok; }

Q_SIGNALS:
    // The values to filter by; empty = no filter on this column.
    void accepted(const QString &columnName, const QVariantList &values);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_column;
    QList<TEntry> m_entries;
    QListWidget *m_list;
    QPushButton *m_ok;
};
