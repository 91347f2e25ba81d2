#include "domain/filter/OvFilterDbStorage.h"

#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QVariant>

TOvFilterDbStorage::TOvFilterDbStorage(TFbDatabase &database, TFbTransaction &read)
    : m_database(database), m_read(read)
{
}

QByteArray TOvFilterDbStorage::load(qint64 userId)
{
    if (!m_read.isActive())
        m_read.start();
    TFbQuery query(m_read);
    query.execute(
        QStringLiteral("select id,data from filters where id_resource = :id_resource and view_code=1000"),
        {{QStringLiteral("id_resource"), userId}});
    if (!query.next())
        return {};
    return query.value(1).toByteArray();
}

void TOvFilterDbStorage::save(qint64 userId, const QString &name, const QByteArray &document)
{
    TFbTransaction write(m_database, TFbTransaction::writeParams());
    write.start();
    try {
        TFbQuery call(write);
        call.execute(QStringLiteral("execute procedure FILTERS_IU_2(:id_resource, :name, :data)"),
                     {{QStringLiteral("id_resource"), userId},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("data"), document.isEmpty() ? QVariant() : QVariant(document)}});
        call.close();
        write.commit();
    } catch (...) {
        write.forceRollback();
        throw;
    }
}
