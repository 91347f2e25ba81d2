#pragma once

#include "ui/main/OvPageCommandTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class TBaseSimpleViewCtrl;

// A view controller of the framework as the main window's page change sees it: actions are bound
// through the controller's command table (setAction), which takes them away from the controller
// that had them.
class TOvViewCtrlPageTarget : public TOvPageCommandTarget
{
public:
    TOvViewCtrlPageTarget(TBaseSimpleViewCtrl &controller, TViewKind kind, bool isTaskView);

    TBaseSimpleViewCtrl &controller() const { return m_controller; }

    TViewKind viewKind() const override { return m_kind; }
    bool isTaskView() const override { return m_taskView; }
    void setAction(int code, QAction *action) override;
    QWidget *viewWidget() const override { return m_widget; }
    void announceFocusedTask() override;
    long long focusedId() const override;

    void setViewWidget(QWidget *widget) { m_widget = widget; }
    void setFocusedIdSource(std::function<long long()> source) { m_focusedId = std::move(source); }
    void setFocusAnnouncer(std::function<void()> announcer) { m_announce = std::move(announcer); }

private:
    TBaseSimpleViewCtrl &m_controller;
    TViewKind m_kind;
    bool m_taskView;
    QPointer<QWidget> m_widget;
    std::function<long long()> m_focusedId;
    std::function<void()> m_announce;
};
