#pragma once

class QPrinter;
class QWidget;
struct TOvExportTable;

// Prints a view: the column captions on every page, group rows, rows with their preview line,
// the footer at the end and the page number under each page; columns are scaled to the page
// width when they are wider.
class TOvTablePrinter
{
public:
    static void print(const TOvExportTable &table, QPrinter &printer);
    // The print preview dialog over the table; returns when the dialog is closed.
    static void preview(const TOvExportTable &table, QWidget *parent);
    // How many pages the table takes on the printer.
    static int pageCount(const TOvExportTable &table, QPrinter &printer);
};
