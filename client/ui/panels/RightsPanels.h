#pragma once

#include "ui/tasks/TaskViewsLoader.h"

#include <QObject>

#include <memory>

class TGridColumnMenuCtrl;
class TOvGrantViewCtrl;
class TOvQueryDataSet;
class TOvRAViewCtrl;

// Creates the "Resource Assignment" and "Permissions" panels of the bottom dock site, which
// follow the focused task, and binds them to the main window's panels, actions and menus and
// to the task views (their selection and their drags).
class TOvRightsPanels : public QObject
{
    Q_OBJECT

public:
    using TServices = TOvTaskViewsLoader::TServices;

    explicit TOvRightsPanels(QObject *parent = nullptr);
    ~TOvRightsPanels() override;

    // views gives the task view of each page (whose selection the assignment takes).
    void load(const TServices &services, TOvTaskViewsLoader *views);
    // Lets the controllers go while the database and the window still exist.
    void unload();

    TOvRAViewCtrl *assignment() const { return m_assignment.get(); }
    TOvGrantViewCtrl *grants() const { return m_grants.get(); }

private:
    void loadAssignment(TOvTaskViewsLoader *views);
    void loadGrants();

    TServices m_services;
    std::unique_ptr<TOvQueryDataSet> m_qRA;
    std::unique_ptr<TOvQueryDataSet> m_qGrants;
    std::unique_ptr<TOvRAViewCtrl> m_assignment;
    std::unique_ptr<TOvGrantViewCtrl> m_grants;
    std::unique_ptr<TGridColumnMenuCtrl> m_assignmentColumns;
};
