#pragma once

#include "data/OvDbUpgrader.h"

#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of long counted work, such as the conversion of a database's notes.
class TOvProgressWindow : public TOvProgress
{
public:
    explicit TOvProgressWindow(QWidget *parent = nullptr);
    ~TOvProgressWindow() override;

    void start(const QString &title, const QString &text, int maximum) override;
    void step() override;
    void finish() override;

private:
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};
