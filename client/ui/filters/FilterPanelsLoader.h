#pragma once

#include "data/OvSession.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TFrmMain;
class TORPFilterCtrl;
class TOvCustomFieldsCommand;
class TOvCustomFiledsCtrl;
class TOvDialogs;
class TOvEventManager;
class TOvFilterPanelBinding;
class TOvTaskViewsLoader;
class Tdm_db;

// Puts the filter of the whole run into the main window: the filter controller with its three
// panels, the column header filters of the task list, the task views it narrows, and the
// "Custom fields..." command.
class TOvFilterPanelsLoader : public QObject
{
    Q_OBJECT

public:
    struct TServices
    {
        Tdm_db *db = nullptr;
        TFrmMain *main = nullptr;
        TOvEventManager *events = nullptr;
        TOvDialogs *dialogs = nullptr;
        const TOvSession *session = nullptr;
        TOvCustomFiledsCtrl *customFields = nullptr;
    };

    explicit TOvFilterPanelsLoader(QObject *parent = nullptr);
    ~TOvFilterPanelsLoader() override;

    // The filter controller with the user's stored filters, its column filters and panels, and
    // the custom fields command.
    void load(const TServices &services);
    // The task views act on the controller's filter from now on.
    void connectViews(TOvTaskViewsLoader &views);
    // After a change of user: that user's stored filters, and the command's rights.
    void userChanged(qint64 userId);
    // Lets the views and the window go while they still exist.
    void unload();

    TORPFilterCtrl *filterCtrl() const { return m_ctrl.get(); }
    TOvFilterPanelBinding *binding() const { return m_binding.get(); }
    TOvCustomFieldsCommand *customFieldsCommand() const { return m_command.get(); }

private:
    void connectPage(int page);
    void refreshView(int page);

    TServices m_services;
    QPointer<TOvTaskViewsLoader> m_views;
    std::unique_ptr<TORPFilterCtrl> m_ctrl;
    std::unique_ptr<TOvFilterPanelBinding> m_binding;
    std::unique_ptr<TOvCustomFieldsCommand> m_command;
    bool m_refreshing = false;
};
