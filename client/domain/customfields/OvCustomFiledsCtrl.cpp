#include "domain/customfields/OvCustomFiledsCtrl.h"

#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvText.h"

namespace {
qint64 numericId(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (!ok)
        throw TOvError(QStringLiteral("'%1' is not a valid custom field id").arg(id));
    return value;
}
} // namespace

TOvCustomFiledsCtrl::TOvCustomFiledsCtrl(Tdm_db &db, TOvEventManager *events) : m_db(db), m_events(events)
{
    m_manager.onNewId = [this]() {
        const qint64 id = m_db.isConnected() ? m_db.nextId() : 0;
        return id > 0 ? QString::number(id) : QString();
    };
    m_manager.onListIds = [this]() { return listIds(); };
    m_manager.onLoadField = [this](const QString &id) { return loadField(id); };
    m_manager.onSaveField = [this](const QString &id, const QByteArray &document) {
        saveField(id, document);
    };
    m_manager.onDeleteFields = [this](const QStringList &ids) { deleteFields(ids); };
    m_manager.onFieldAdded = [this](TCFField &field) { post(OvEventCode::CustomFieldCreated, field.id()); };
    m_manager.onFieldChanged = [this](TCFField &field) { post(OvEventCode::CustomFieldChanged, field.id()); };
    m_manager.onFieldDeleted = [this](const QString &id) { post(OvEventCode::CustomFieldDeleted, id); };
    m_manager.onBeginUpdate = [this]() {
        if (m_events)
            m_events->beginUpdate();
    };
    m_manager.onEndUpdate = [this]() {
        if (m_events)
            m_events->endUpdate();
    };
}

QStringList TOvCustomFiledsCtrl::listIds()
{
    QStringList ids;
    if (!m_db.isConnected())
        return ids;
    if (!m_db.tr_r().isActive())
        m_db.tr_r().start();
    TFbQuery query(m_db.tr_r());
    query.execute(QStringLiteral("select id from custom_fields order by id"));
    while (query.next())
        ids.append(QString::number(query.value(0).toLongLong()));
    return ids;
}

QByteArray TOvCustomFiledsCtrl::loadField(const QString &id)
{
    if (!m_db.isConnected())
        return {};
    if (!m_db.tr_r().isActive())
        m_db.tr_r().start();
    TFbQuery query(m_db.tr_r());
    query.execute(QStringLiteral("select data from custom_fields where id=:id"), {{"id", numericId(id)}});
    if (!query.next() || query.isNull(0))
        return {};
    const QVariant data = query.value(0);
    return data.typeId() == QMetaType::QByteArray ? data.toByteArray() : data.toString().toUtf8();
}

void TOvCustomFiledsCtrl::saveField(const QString &id, const QByteArray &document)
{
    const TCFField *field = m_manager.findField(id);
    // NAME is a column of 255 bytes; a long title in a multi-byte script is cut between characters.
    const QString name = ovTruncateToBytes(field ? field->title() : QString(), CFTypes::NameMaxBytes);
    // A transaction of its own; one left by an exception rolls back.
    TFbTransaction storage(m_db.database(), TFbTransaction::writeParams());
    storage.start();
    TFbQuery query(storage);
    query.execute(QStringLiteral("execute procedure CUSTOM_FIELDS_IU(:id, :name, :data)"),
                  {{"id", numericId(id)}, {"name", name}, {"data", document}});
    storage.commit();
}

void TOvCustomFiledsCtrl::deleteFields(const QStringList &ids)
{
    TFbTransaction storage(m_db.database(), TFbTransaction::writeParams());
    storage.start();
    TFbQuery query(storage);
    query.prepare(QStringLiteral("execute procedure CUSTOM_FIELDS_D(:id)"));
    for (const QString &id : ids) {
        query.setParam(QStringLiteral("id"), numericId(id));
        query.execute();
    }
    storage.commit();
}

void TOvCustomFiledsCtrl::post(quint8 code, const QString &id)
{
    if (!m_events)
        return;
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    m_events->post(code, ok ? value : -1);
}
