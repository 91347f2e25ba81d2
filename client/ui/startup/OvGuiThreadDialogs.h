#pragma once

#include "data/OvDbUpgrader.h"
#include "data/OvDialogs.h"

// Hands every question and message of work that runs on another thread to the dialogs of the
// main thread and waits for the answer there; on the main thread it calls them directly.
class TOvGuiThreadDialogs : public TOvDialogs
{
public:
    explicit TOvGuiThreadDialogs(TOvDialogs &target) : m_target(target) {}

    void error(const QString &text) override;
    void information(const QString &text) override;
    bool confirm(const QString &question) override;
    TRetryAnswer retry(const QString &text) override;
    void showBusy(const QString &text) override;
    void updateBusy(const QString &text) override;
    void hideBusy(bool force = false) override;
    QString saveFileName(const QString &title, const QString &proposedName, const QString &filter,
                         const QString &defaultSuffix) override;

    TOvDialogs &target() const { return m_target; }

private:
    TOvDialogs &m_target;
};

// The same for a progress window.
class TOvGuiThreadProgress : public TOvProgress
{
public:
    explicit TOvGuiThreadProgress(TOvProgress &target) : m_target(target) {}

    void start(const QString &title, const QString &text, int maximum) override;
    void step() override;
    void finish() override;

private:
    TOvProgress &m_target;
};
