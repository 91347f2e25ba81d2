#pragma once

#include "ui/framework/OvPrintLink.h"

#include <QPointer>

class TOvBaseTGViewCtrl;

// Prints the widget a controller shows (grid or tree list): every row, groups expanded.
class TOvViewPrintLink : public TOvPrintLink
{
    Q_OBJECT

public:
    TOvViewPrintLink(TOvBaseTGViewCtrl &controller, const QString &title, QObject *parent = nullptr);

    QString title() const override { return m_title; }
    void print(QPrinter &printer) override;

private:
    QPointer<TOvBaseTGViewCtrl> m_controller;
    QString m_title;
};
