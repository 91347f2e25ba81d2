#include "data/OvEvents.h"
#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFieldValues.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "tests/domain/NotifyDbTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>

#include <memory>

namespace {

// "Integer_0", "DateTime_4" ...: the type's name as a test name.
inline std::string kindTestName(quint8 kind, size_t index)
{
    return CFTypes::kindName(kind).remove(QLatin1Char('&')).toStdString() + "_" + std::to_string(index);
}

class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void information(const QString &text) override { infos.append(text); }
    QStringList infos;
};

// Custom field definitions and values on a fresh database, with the bus's deliveries recorded.
class CustomFieldsDb : public TNotifyDbFixture
{
protected:
    void SetUp() override
    {
        TNotifyDbFixture::SetUp();
        listener.onEnd = [this](TOvEventListener &) { deliveries.append(current), current.clear(); };
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) {
            current.append(QStringLiteral("%1:%2").arg(e.code).arg(e.value));
        };
        bus.attach(listener);
    }

    qint64 rowCount(const QString &sql, const QVariantMap &params = {})
    {
        dm.tr_r().commit();
        return scalar(sql, params).toLongLong();
    }

    TOvEventManager bus;
    TOvEventListener listener;
    QStringList current;
    QList<QStringList> deliveries;
    TOvCustomFiledsCtrl ctrl{dm, &bus};
};

TEST_F(CustomFieldsDb, DefinitionsAreStoredLoadedAndAnnouncedOncePerBracket)
{
    TCFManager &manager = ctrl.manager();
    TCFFieldUpdate bracket(manager);
    TCFField &size = manager.addField(cfkList);
    size.setTitle(QStringLiteral("Size"));
    size.setActive(true);
    size.addListItem(QStringLiteral("1"), QStringLiteral("Small"));
    TCFField &due = manager.addField(cfkDate);
    due.setTitle(QStringLiteral("Due"));
    EXPECT_TRUE(deliveries.isEmpty());
    bracket.close();

    const QString a = QString::number(size.numericId());
    const QString b = QString::number(due.numericId());
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_EQ(deliveries.first(), QStringList({"42:" + a, "43:" + a, "42:" + b, "43:" + b}));
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields")), 2);
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", size.numericId()}}),
        QVariant(QStringLiteral("Size")));
    // The database keeps a kind of change for each field.
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from event_types where task_log_fn=:k"),
                       {{"k", QVariant(QStringLiteral("CF") + a)}}),
              1);

    TOvCustomFiledsCtrl other(dm, nullptr);
    other.loadDefinitions();
    ASSERT_EQ(other.manager().fieldCount(), 2);
    const TCFField *loaded = other.manager().findField(a);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->kind(), cfkList);
    EXPECT_TRUE(loaded->active());
    EXPECT_EQ(loaded->listItem(0).title, QStringLiteral("Small"));

    deliveries.clear();
    size.setTitle(QStringLiteral("Sizes"));
    EXPECT_EQ(deliveries, QList<QStringList>({{"43:" + a}}));
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", size.numericId()}}),
        QVariant(QStringLiteral("Sizes")));
}

TEST_F(CustomFieldsDb, DeletingAFieldRemovesItsRowAndValuesButNotUnreadableRows)
{
    TCFManager &manager = ctrl.manager();
    TCFField &kept = manager.addField(cfkInteger);
    TCFField &gone = manager.addField(cfkString);
    const qint64 keptId = kept.numericId();
    const qint64 goneId = gone.numericId();
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    runBatch({QStringLiteral("execute procedure CF_STRING_IU(%1,%2,'x')").arg(task).arg(goneId)});
    // A row this client cannot read, written by somebody else.
    const qint64 foreign = dm.nextId();
    exec(QStringLiteral("execute procedure CUSTOM_FIELDS_IU(:id, 'Foreign', 'not a definition')"),
         {{"id", foreign}});

    deliveries.clear();
    manager.deleteField(manager.indexOfField(gone.id()));
    EXPECT_EQ(deliveries, QList<QStringList>({{QStringLiteral("44:%1").arg(goneId)}}));
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", goneId}}),
              0);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from cf_string where id_cf=:id"), {{"id", goneId}}),
              0);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", keptId}}),
              1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", foreign}}),
              1);

    ctrl.loadDefinitions();
    EXPECT_EQ(ctrl.manager().fieldCount(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", foreign}}),
              1);
}

TEST_F(CustomFieldsDb, ALongTitleFitsTheNameColumn)
{
    TCFField &field = ctrl.manager().addField(cfkString);
    field.setTitle(QString(80, QChar(0x0416)));  // 160 bytes
    field.setTitle(QString(200, QChar(0x0416))); // 400 bytes
    const QString name =
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", field.numericId()}})
            .toString();
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(QString(100, QChar(0x0416))));
    TOvCustomFiledsCtrl other(dm, nullptr);
    other.loadDefinitions();
    EXPECT_EQ(other.manager().fieldAt(0)->title(), field.title()); // the document keeps the whole title
}

TEST_F(CustomFieldsDb, AStorageErrorIsRaisedAndNothingIsAnnounced)
{
    TCFField &field = ctrl.manager().addField(cfkInteger);
    // Another transaction holds the row.
    TFbTransaction holder(dm.database(), TFbTransaction::writeParams());
    holder.start();
    TOvTestDatabase::execWrite(holder, QStringLiteral("update custom_fields set name='held' where id=:id"),
                               {{"id", field.numericId()}});
    deliveries.clear();
    EXPECT_THROW(field.setTitle(QStringLiteral("Blocked")), TOvError);
    EXPECT_TRUE(deliveries.isEmpty());
    EXPECT_EQ(bus.lockCount(), 0);
    holder.rollback();
    field.setTitle(QStringLiteral("Free"));
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", field.numericId()}}),
        QVariant(QStringLiteral("Free")));
}

struct TValueCase
{
    quint8 kind;
    QVariant value;
};

class CustomFieldValuesDb : public CustomFieldsDb, public ::testing::WithParamInterface<TValueCase>
{
};

TEST_P(CustomFieldValuesDb, RoundTripAndClearing)
{
    const TValueCase &c = GetParam();
    TCFField &field = ctrl.manager().addField(c.kind);
    field.setActive(true);
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    const QString table = CFTypes::valueTable(c.kind);

    TOvCustomFieldValues values(ctrl.manager());
    values.row(0).setFieldValue(c.value);
    runBatch(values.buildStatements(task));
    runBatch(values.buildStatements(task)); // writing again keeps one row
    TOvCustomFieldValues read(ctrl.manager());
    read.load(dm.tr_r(), task);
    EXPECT_EQ(read.row(0).fieldValue(), CFTypes::normalize(c.kind, c.value));

    read.row(0).setFieldValue(QVariant());
    runBatch(read.buildStatements(task));
    const QVariantMap params{{"t", task}, {"f", field.numericId()}};
    EXPECT_EQ(
        rowCount(QStringLiteral("select count(*) from %1 where id_task=:t and id_cf=:f").arg(table), params),
        1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from %1 where id_task=:t and id_cf=:f and val is null")
                           .arg(table),
                       params),
              1);
    TOvCustomFieldValues cleared(ctrl.manager());
    cleared.load(dm.tr_r(), task);
    EXPECT_FALSE(cleared.row(0).hasValue());
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, CustomFieldValuesDb,
    ::testing::Values(TValueCase{cfkInteger, QVariant(-7)},
                      TValueCase{cfkString, QVariant(QStringLiteral("O'Hara – Ü"))},
                      TValueCase{cfkDate, QVariant(QDate(2024, 2, 29))},
                      TValueCase{cfkTime, QVariant(QTime(23, 59, 58))},
                      TValueCase{cfkDateTime, QVariant(QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10)))},
                      TValueCase{cfkList, QVariant(3)}, TValueCase{cfkCurrency, QVariant(-1234.25)}),
    [](const auto &info) { return kindTestName(info.param.kind, info.index); });

TEST_F(CustomFieldsDb, EachRowReadsItsOwnFieldAndTask)
{
    TCFManager &manager = ctrl.manager();
    TCFField &first = manager.addField(cfkInteger);
    TCFField &second = manager.addField(cfkInteger);
    TCFField &text = manager.addField(cfkString);
    TCFField &empty = manager.addField(cfkInteger);
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    const qint64 other = addTask(QStringLiteral("U"), Admin);

    TOvCustomFieldValues values(manager);
    values.row(values.indexOfField(first.id())).setFieldValue(11);
    values.row(values.indexOfField(second.id())).setFieldValue(22);
    values.row(values.indexOfField(text.id())).setFieldValue(QStringLiteral("here"));
    runBatch(values.buildStatements(task));
    TOvCustomFieldValues elsewhere(manager);
    for (int i = 0; i < elsewhere.rowCount(); ++i)
        elsewhere.row(i).setFieldValue(elsewhere.row(i).kind == cfkString ? QVariant(QStringLiteral("there"))
                                                                          : QVariant(99));
    runBatch(elsewhere.buildStatements(other));

    TOvCustomFieldValues read(manager);
    read.row(read.indexOfField(empty.id())).setFieldValue(5); // Load replaces what the row held
    read.load(dm.tr_r(), task);
    EXPECT_EQ(read.row(read.indexOfField(first.id())).fieldValue(), QVariant(11));
    EXPECT_EQ(read.row(read.indexOfField(second.id())).fieldValue(), QVariant(22));
    EXPECT_EQ(read.row(read.indexOfField(text.id())).fieldValue(), QVariant(QStringLiteral("here")));
    EXPECT_FALSE(read.row(read.indexOfField(empty.id())).hasValue());
}

TEST_F(CustomFieldsDb, AnUnknownTaskReadsAsNoValues)
{
    ctrl.manager().addField(cfkInteger);
    TOvCustomFieldValues values(ctrl.manager());
    values.load(dm.tr_r(), 999999);
    EXPECT_FALSE(values.row(0).hasValue());
}

} // namespace
