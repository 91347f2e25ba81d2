#include "tests/support/OvSchemaSnapshot.h"

#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace OvSchemaSnapshot {

namespace {
QString text(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    return value.toString().trimmed();
}

// The type columns field_type, sub_type, length, scale, precision, segment length and character
// length, read from the query starting at column `first`. A restore writes 0 where the server
// left an attribute that does not apply NULL, so both read as 0.
QString typeText(const TFbQuery &query, int first)
{
    auto number = [&](int column) { return QString::number(query.value(first + column).toInt()); };
    return QStringLiteral("type=%1/%2 len=%3 scale=%4 prec=%5 seg=%6 chars=%7")
        .arg(number(0), number(1), number(2), number(3), number(4), number(5), number(6));
}

const QString TypeColumns = QStringLiteral(
    "f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_length, f.rdb$field_scale, f.rdb$field_precision, "
    "f.rdb$segment_length, f.rdb$character_length");

bool isOn(const QVariant &flag)
{
    return flag.isValid() && flag.toInt() == 1;
}

template <typename Row> void forEachRow(TFbTransaction &transaction, const QString &sql, Row row)
{
    TFbQuery query(transaction);
    query.execute(sql);
    while (query.next())
        row(query);
}
} // namespace

QString normalizedSource(const QString &source)
{
    static const QRegularExpression blockComment(QStringLiteral(R"(/\*.*?\*/)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineComment(QStringLiteral(R"(--[^\n]*)"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString result = source;
    result.remove(blockComment);
    result.remove(lineComment);
    result.replace(blanks, QStringLiteral(" "));
    return result.trimmed();
}

QStringList metadata(TFbDatabase &database)
{
    TFbTransaction transaction(database, TFbTransaction::readParams());
    transaction.start();
    QStringList lines;

    forEachRow(
        transaction,
        QStringLiteral("select f.rdb$field_name, %1, f.rdb$null_flag, f.rdb$default_source, "
                       "f.rdb$validation_source from rdb$fields f where coalesce(f.rdb$system_flag, 0) = 0 "
                       "and f.rdb$field_name not starting with 'RDB$'")
            .arg(TypeColumns),
        [&](const TFbQuery &q) {
            lines << QStringLiteral("DOMAIN %1 %2 notnull=%3 default=%4 check=%5")
                         .arg(text(q.value(0)), typeText(q, 1), QString::number(isOn(q.value(8))),
                              normalizedSource(text(q.value(9))), normalizedSource(text(q.value(10))));
        });

    forEachRow(
        transaction,
        QStringLiteral("select r.rdb$relation_name, iif(r.rdb$view_blr is null, 0, 1), r.rdb$view_source "
                       "from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0"),
        [&](const TFbQuery &q) {
            if (q.value(1).toInt() == 1)
                lines << QStringLiteral("VIEW %1 AS %2")
                             .arg(text(q.value(0)), normalizedSource(text(q.value(2))));
            else
                lines << QStringLiteral("TABLE %1").arg(text(q.value(0)));
        });

    // Columns in their order; the stored positions may have gaps after dropped columns.
    QMap<QString, int> rank;
    forEachRow(
        transaction,
        QStringLiteral(
            "select rf.rdb$relation_name, rf.rdb$field_name, rf.rdb$field_source, rf.rdb$null_flag, "
            "rf.rdb$default_source, %1, f.rdb$null_flag, f.rdb$default_source "
            "from rdb$relation_fields rf "
            "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
            "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where coalesce(r.rdb$system_flag, 0) = 0 "
            "order by rf.rdb$relation_name, rf.rdb$field_position, rf.rdb$field_name")
            .arg(TypeColumns),
        [&](const TFbQuery &q) {
            const QString relation = text(q.value(0));
            const QString source = text(q.value(2));
            const QString domain = source.startsWith(QLatin1String("RDB$")) ? QStringLiteral("-") : source;
            const bool notNull = isOn(q.value(3)) || isOn(q.value(12));
            const QString fieldDefault = q.value(4).isValid() ? text(q.value(4)) : text(q.value(13));
            lines << QStringLiteral("COLUMN %1.%2 #%3 domain=%4 %5 notnull=%6 default=%7")
                         .arg(relation, text(q.value(1)), QString::number(rank[relation]++), domain,
                              typeText(q, 5), QString::number(notNull), normalizedSource(fieldDefault));
        });

    QMap<QString, QStringList> segments;
    forEachRow(transaction,
               QStringLiteral("select s.rdb$index_name, s.rdb$field_name from rdb$index_segments s "
                              "order by s.rdb$index_name, s.rdb$field_position"),
               [&](const TFbQuery &q) { segments[text(q.value(0))] << text(q.value(1)); });

    struct TKey
    {
        QString relation;
        QString index;
    };
    QMap<QString, TKey> keys; // constraint name -> relation and index
    QMap<QString, QString> constraintOfIndex;
    forEachRow(transaction,
               QStringLiteral("select c.rdb$constraint_name, c.rdb$relation_name, c.rdb$index_name "
                              "from rdb$relation_constraints c where c.rdb$index_name is not null"),
               [&](const TFbQuery &q) {
                   keys[text(q.value(0))] = {text(q.value(1)), text(q.value(2))};
                   constraintOfIndex[text(q.value(2))] = text(q.value(0));
               });

    QSet<QString> checkTriggers;
    forEachRow(
        transaction,
        QStringLiteral("select c.rdb$constraint_name, c.rdb$constraint_type, c.rdb$relation_name, "
                       "c.rdb$index_name, cc.rdb$trigger_name, rc.rdb$const_name_uq, rc.rdb$update_rule, "
                       "rc.rdb$delete_rule from rdb$relation_constraints c "
                       "join rdb$relations r on r.rdb$relation_name = c.rdb$relation_name "
                       "left join rdb$check_constraints cc on cc.rdb$constraint_name = c.rdb$constraint_name "
                       "left join rdb$ref_constraints rc on rc.rdb$constraint_name = c.rdb$constraint_name "
                       "where coalesce(r.rdb$system_flag, 0) = 0"),
        [&](const TFbQuery &q) {
            const QString name = text(q.value(0));
            const QString type = text(q.value(1));
            const QString relation = text(q.value(2));
            const QString index = text(q.value(3));
            if (type == QLatin1String("NOT NULL")) {
                lines << QStringLiteral("NOT NULL %1.%2").arg(relation, text(q.value(4)));
            } else if (type == QLatin1String("CHECK")) {
                checkTriggers << text(q.value(4));
                lines << QStringLiteral("CHECK %1 ON %2").arg(name, relation);
            } else if (type == QLatin1String("FOREIGN KEY")) {
                const TKey referenced = keys.value(text(q.value(5)));
                lines << QStringLiteral("FOREIGN KEY %1 ON %2 (%3) REFERENCES %4 (%5) UPDATE %6 DELETE %7")
                             .arg(name, relation, segments.value(index).join(QLatin1Char(',')),
                                  referenced.relation,
                                  segments.value(referenced.index).join(QLatin1Char(',')), text(q.value(6)),
                                  text(q.value(7)));
            } else {
                lines << QStringLiteral("%1 %2 ON %3 (%4)")
                             .arg(type, name, relation, segments.value(index).join(QLatin1Char(',')));
            }
        });

    forEachRow(
        transaction,
        QStringLiteral("select i.rdb$index_name, i.rdb$relation_name, i.rdb$unique_flag, i.rdb$index_type, "
                       "i.rdb$index_inactive, i.rdb$expression_source from rdb$indices i "
                       "join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name "
                       "where coalesce(r.rdb$system_flag, 0) = 0 and coalesce(i.rdb$system_flag, 0) = 0"),
        [&](const TFbQuery &q) {
            const QString index = text(q.value(0));
            const QString name = constraintOfIndex.contains(index)
                                     ? QStringLiteral("of constraint ") + constraintOfIndex.value(index)
                                     : index;
            lines << QStringLiteral("INDEX %1 ON %2 (%3) unique=%4 descending=%5 inactive=%6 expression=%7")
                         .arg(name, text(q.value(1)), segments.value(index).join(QLatin1Char(',')),
                              QString::number(isOn(q.value(2))), QString::number(isOn(q.value(3))),
                              QString::number(isOn(q.value(4))), normalizedSource(text(q.value(5))));
        });

    forEachRow(transaction,
               QStringLiteral("select t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_sequence, "
                              "t.rdb$trigger_type, t.rdb$trigger_inactive, t.rdb$trigger_source "
                              "from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0"),
               [&](const TFbQuery &q) {
                   const QString name = text(q.value(0));
                   if (checkTriggers.contains(name))
                       return;
                   lines << QStringLiteral("TRIGGER %1 FOR %2 position=%3 type=%4 inactive=%5 AS %6")
                                .arg(name, text(q.value(1)), text(q.value(2)), text(q.value(3)),
                                     QString::number(isOn(q.value(4))), normalizedSource(text(q.value(5))));
               });

    forEachRow(transaction,
               QStringLiteral("select p.rdb$procedure_name, p.rdb$procedure_type, p.rdb$procedure_source "
                              "from rdb$procedures p where coalesce(p.rdb$system_flag, 0) = 0 "
                              "and p.rdb$package_name is null"),
               [&](const TFbQuery &q) {
                   lines << QStringLiteral("PROCEDURE %1 type=%2 AS %3")
                                .arg(text(q.value(0)), text(q.value(1)), normalizedSource(text(q.value(2))));
               });

    forEachRow(transaction,
               QStringLiteral("select pp.rdb$procedure_name, pp.rdb$parameter_name, pp.rdb$parameter_type, "
                              "pp.rdb$parameter_number, pp.rdb$field_source, pp.rdb$null_flag, "
                              "pp.rdb$parameter_mechanism, %1 from rdb$procedure_parameters pp "
                              "join rdb$procedures p on p.rdb$procedure_name = pp.rdb$procedure_name "
                              "join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
                              "where coalesce(p.rdb$system_flag, 0) = 0 and p.rdb$package_name is null "
                              "and pp.rdb$package_name is null")
                   .arg(TypeColumns),
               [&](const TFbQuery &q) {
                   const QString source = text(q.value(4));
                   const QString domain =
                       source.startsWith(QLatin1String("RDB$")) ? QStringLiteral("-") : source;
                   lines << QStringLiteral("PARAMETER %1.%2 %3 #%4 domain=%5 notnull=%6 mechanism=%7 %8")
                                .arg(text(q.value(0)), text(q.value(1)),
                                     q.value(2).toInt() == 0 ? QStringLiteral("in") : QStringLiteral("out"),
                                     text(q.value(3)), domain, QString::number(isOn(q.value(5))),
                                     text(q.value(6)), typeText(q, 7));
               });

    forEachRow(transaction,
               QStringLiteral("select g.rdb$generator_name from rdb$generators g "
                              "where coalesce(g.rdb$system_flag, 0) = 0"),
               [&](const TFbQuery &q) { lines << QStringLiteral("GENERATOR %1").arg(text(q.value(0))); });

    forEachRow(transaction,
               QStringLiteral("select e.rdb$exception_name, e.rdb$message from rdb$exceptions e "
                              "where coalesce(e.rdb$system_flag, 0) = 0"),
               [&](const TFbQuery &q) {
                   lines << QStringLiteral("EXCEPTION %1 '%2'").arg(text(q.value(0)), text(q.value(1)));
               });

    forEachRow(
        transaction,
        QStringLiteral("select p.rdb$privilege, p.rdb$grant_option, p.rdb$relation_name, p.rdb$field_name, "
                       "p.rdb$object_type from rdb$user_privileges p where p.rdb$user = 'PUBLIC' "
                       "and p.rdb$relation_name not starting with 'RDB$' and p.rdb$relation_name not "
                       "starting with 'MON$' "
                       "and p.rdb$relation_name not starting with 'SEC$'"),
        [&](const TFbQuery &q) {
            lines << QStringLiteral("GRANT %1 ON %2 %3.%4 TO PUBLIC option=%5")
                         .arg(text(q.value(0)), text(q.value(4)), text(q.value(2)), text(q.value(3)),
                              QString::number(q.value(1).toInt()));
        });

    transaction.commit();
    std::sort(lines.begin(), lines.end());
    return lines;
}

namespace {
QString valueText(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("blob:") +
               QString::fromLatin1(
                   QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha1).toHex());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}
} // namespace

QStringList data(TFbDatabase &database, const QStringList &skipTables)
{
    const bool compression = database.blobCompression();
    database.setBlobCompression(false);
    TFbTransaction transaction(database, TFbTransaction::readParams());
    transaction.start();
    QStringList tables;
    forEachRow(transaction,
               QStringLiteral(
                   "select r.rdb$relation_name from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0 "
                   "and r.rdb$view_blr is null order by 1"),
               [&](const TFbQuery &q) {
                   const QString name = text(q.value(0));
                   if (!skipTables.contains(name))
                       tables << name;
               });
    QStringList lines;
    QStringList generators;
    forEachRow(transaction,
               QStringLiteral("select trim(g.rdb$generator_name) from rdb$generators g "
                              "where coalesce(g.rdb$system_flag, 0) = 0"),
               [&](const TFbQuery &q) { generators << text(q.value(0)); });
    for (const QString &generator : generators) {
        lines << QStringLiteral("GENERATOR %1 = %2")
                     .arg(generator,
                          text(TFbQuery::scalar(
                              transaction,
                              QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator))));
    }
    for (const QString &table : tables) {
        forEachRow(transaction, QStringLiteral("select * from %1").arg(table), [&](const TFbQuery &q) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.fieldName(i) + QLatin1Char('=') + valueText(q.value(i));
            lines << table + QLatin1Char(' ') + values.join(QLatin1Char('|'));
        });
    }
    transaction.commit();
    database.setBlobCompression(compression);
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList missingFrom(const QStringList &from, const QStringList &to)
{
    const QSet<QString> present(to.cbegin(), to.cend());
    QStringList missing;
    for (const QString &line : from) {
        if (!present.contains(line))
            missing << line;
    }
    return missing;
}

} // namespace OvSchemaSnapshot
