#pragma once

#include <QObject>
#include <QString>

class QPrinter;

// The printable representation of a view: what print and print preview put on paper.
class TOvPrintLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Title of the print job and of the preview window.
    virtual QString title() const { return objectName(); }
    // Paints every page on the printer.
    virtual void print(QPrinter &printer) = 0;
};
