#pragma once

#include "data/OvDialogs.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QWidget;

// The database code's questions and messages as message boxes, and the busy message window.
class TOvUiDialogs : public TOvDialogs
{
public:
    explicit TOvUiDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    ~TOvUiDialogs() override;

    void error(const QString &text) override;
    void information(const QString &text) override;
    bool confirm(const QString &question) override;
    TRetryAnswer retry(const QString &text) override;
    void showBusy(const QString &text) override;
    void updateBusy(const QString &text) override;
    void hideBusy(bool force = false) override;
    QString saveFileName(const QString &title, const QString &proposedName, const QString &filter,
                         const QString &defaultSuffix) override;

private:
    void showText(const QString &text);

    QWidget *m_parent;
    QPointer<QWidget> m_busyWindow;
    QLabel *m_busyLabel = nullptr;
    QStringList m_busyStack;
};
