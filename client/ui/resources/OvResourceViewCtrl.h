#pragma once

#include "ui/framework/BaseTGViewCtrl.h"

#include <functional>

class TOvDialogs;
class Tdm_db;
struct TOvSession;
struct TOvGridColumn;

// The resource list (main window page 3): administrators create, edit and delete resources
// here; for everybody else the controller is inactive. While it is active, every change of the
// focused resource is announced (event 32) so that the Roles panel follows it.
class TOvResourceViewCtrl : public TOvBaseTGViewCtrl
{
    Q_OBJECT

public:
    static constexpr qint64 AdministratorResourceId = 2;

    TOvResourceViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                        QObject *parent = nullptr);

    Tdm_db &dm() const { return m_dm; }
    const TOvSession &session() const { return m_session; }
    // Runs after the signed-in resource saved its own record (the session reapplies the user).
    void setReapplyUser(std::function<void()> reapply) { m_reapplyUser = std::move(reapply); }
    // The columns of the resource grid.
    static QList<TOvGridColumn> gridColumns();

    // "Edit User Profile": the editor on the signed-in resource; true when it was saved.
    bool editUserProfile();

    int deletedEventCode() const override;
    bool isActive() const override;
    std::unique_ptr<TOvRecordEditor> createEditor() override;
    void buildDeleteSQL(const QList<qint64> &ids) override;
    void focusedChanged() override;
    void actionNewUpdate(TOvCommandState &state) override;
    void actionEditUpdate(TOvCommandState &state) override;
    void actionDeleteUpdate(TOvCommandState &state) override;
    void actionRefreshUpdate(TOvCommandState &state) override;
    void beforeDelete() override;
    void actionDuplicateUpdate(TOvCommandState &state) override { state.enabled = false; }

protected:
    // Whether the list may announce its focus (the Resource Assignment panel does not).
    virtual bool announcesFocus() const { return true; }
    bool administrator() const;
    void setupQuery();

private:
    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    const TOvSession &m_session;
    std::function<void()> m_reapplyUser;
    qint64 m_announcedId = -1;
};
