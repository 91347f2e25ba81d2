#pragma once

#include "domain/filter/OvFilter.h"

#include <QList>
#include <QString>

#include <optional>

// What the filter needs to know of a custom field.
struct TOvFilterCustomField
{
    QString id;
    int kind = 0; // 0 integer, 1 string, 2 date, 3 time, 4 date and time, 5 list, 6 number
    bool filtering = false;
    bool active = false;
};

// The custom fields as the filter sees them (the custom field manager behind it).
class TOvFilterCustomFieldSource
{
public:
    virtual ~TOvFilterCustomFieldSource() = default;
    virtual QList<TOvFilterCustomField> fields() const = 0;
    virtual std::optional<TOvFilterCustomField> findField(const QString &id) const;
};

// Where the per-user filter document is kept.
class TOvFilterStorage
{
public:
    virtual ~TOvFilterStorage() = default;
    // The stored document, empty when the user has none.
    virtual QByteArray load(qint64 userId) = 0;
    // An empty document is stored as null.
    virtual void save(qint64 userId, const QString &name, const QByteArray &document) = 0;
};

// The kinds, columns and SQL hooks the task views need, installed on one manager: the
// standard condition kinds with their columns, the custom-field kinds, the assignment and
// department sub-queries, the task-group pass-through, and the per-user storage.
//
// Stored documents can be edited by anyone who can write the database, so a condition whose
// columns are not those of its kind here gives no SQL (and neither, in the conditions
// themselves, does an unquoted list value that is no number).
class TOvFilterStandardConfig
{
public:
    enum
    {
        CodeDone = 1,
        CodeTaskNumber = 2,
        CodePriority = 3,
        CodeOwner = 4,
        CodeAssignment = 5,
        CodeDateRange = 6,
        CodeStatus = 7,
        CodeTaskName = 8,
        CodeDepartment = 9,
        CodeDateCreated = 10,
        CodeDateModified = 11,
        CodeCustomField = 1000
    };

    static const QString CustomFieldPrefix; // "Condition_CFID_"

    TOvFilterStandardConfig() = default;
    TOvFilterStandardConfig(const TOvFilterStandardConfig &) = delete;
    TOvFilterStandardConfig &operator=(const TOvFilterStandardConfig &) = delete;

    // Registers the kinds and sets the hooks; the manager must not outlive this object.
    void install(TOvFilterManager &manager);

    // Re-registers the custom-field kinds (after every change of the custom fields).
    void setCustomFields(const TOvFilterCustomFieldSource *source);
    void registerCustomFieldKinds();

    // The view the task page reads ("mv_tasks", "mv_calendar_events"); empty when none.
    void setConnectedView(const QString &view) { m_connectedView = view; }
    const QString &connectedView() const { return m_connectedView; }

    void setStorage(TOvFilterStorage *storage) { m_storage = storage; }
    // 0 or less: nobody is logged in, and nothing is loaded or saved.
    void setCurrentUserId(qint64 userId) { m_userId = userId; }

    // The custom field id of a condition name, empty for other names.
    static QString customFieldIdOf(const QString &conditionName);
    static QStringView customFieldIdView(QStringView conditionName);
    // The columns a condition of that name gets; empty for names this configuration does not
    // know.
    static QMap<int, QString> standardColumns(const QString &conditionName);
    // Whether every column of the condition is one its kind gets here.
    static bool hasStandardColumns(const TOvFilterCondition &condition);

    // The hooks, public for tests.
    void conditionCreated(TOvFilterCondition &condition) const;
    void conditionSQL(const TOvFilterCondition &condition, QString &sql) const;
    void beforeBuildWhere(TOvFilterItem &item) const;
    static void whereBuilt(QString &where);
    void beforeApplyPreset(TOvFilterItem &preset) const;
    void loadStream(QByteArray &stream) const;
    void saveStream(const QByteArray &stream) const;

private:
    std::optional<TOvFilterCustomField> findCustomField(const QString &id) const;

    TOvFilterManager *m_manager = nullptr;
    const TOvFilterCustomFieldSource *m_customFields = nullptr;
    TOvFilterStorage *m_storage = nullptr;
    QString m_connectedView;
    qint64 m_userId = 0;
};
