#include "CustomFields.h"
#include "NotifyDbTestSupport.h"
#include "OvCustomFieldValues.h"
#include "OvCustomFiledsCtrl.h"
#include "OvEvents.h"
#include "OvGTest.h"

#include <QDateTime>

#include <memory>

namespace {

// "Integer_0", "DateTime_4" ...: the type's name as a test name.
inline std::string KindTestName(quint8 kind, size_t index)
{
    return CFTypes::KindName(kind).remove(QLatin1Char('&')).toStdString() + "_" + std::to_string(index);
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
    TCFManager &manager = ctrl.Manager();
    TCFFieldUpdate bracket(manager);
    TCFField &size = manager.AddField(cfkList);
    size.SetTitle(QStringLiteral("Size"));
    size.SetActive(true);
    size.AddListItem(QStringLiteral("1"), QStringLiteral("Small"));
    TCFField &due = manager.AddField(cfkDate);
    due.SetTitle(QStringLiteral("Due"));
    EXPECT_TRUE(deliveries.isEmpty());
    bracket.Close();

    const QString a = QString::number(size.NumericId());
    const QString b = QString::number(due.NumericId());
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_EQ(deliveries.first(), QStringList({"42:" + a, "43:" + a, "42:" + b, "43:" + b}));
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields")), 2);
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", size.NumericId()}}),
        QVariant(QStringLiteral("Size")));
    // The database keeps a kind of change for each field.
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from event_types where task_log_fn=:k"),
                       {{"k", QVariant(QStringLiteral("CF") + a)}}),
              1);

    TOvCustomFiledsCtrl other(dm, nullptr);
    other.LoadDefinitions();
    ASSERT_EQ(other.Manager().FieldCount(), 2);
    const TCFField *loaded = other.Manager().FindField(a);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Kind(), cfkList);
    EXPECT_TRUE(loaded->Active());
    EXPECT_EQ(loaded->ListItem(0).Title, QStringLiteral("Small"));

    deliveries.clear();
    size.SetTitle(QStringLiteral("Sizes"));
    EXPECT_EQ(deliveries, QList<QStringList>({{"43:" + a}}));
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", size.NumericId()}}),
        QVariant(QStringLiteral("Sizes")));
}

TEST_F(CustomFieldsDb, DeletingAFieldRemovesItsRowAndValuesButNotUnreadableRows)
{
    TCFManager &manager = ctrl.Manager();
    TCFField &kept = manager.AddField(cfkInteger);
    TCFField &gone = manager.AddField(cfkString);
    const qint64 keptId = kept.NumericId();
    const qint64 goneId = gone.NumericId();
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    runBatch({QStringLiteral("execute procedure CF_STRING_IU(%1,%2,'x')").arg(task).arg(goneId)});
    // A row this client cannot read, written by somebody else.
    const qint64 foreign = dm.nextId();
    exec(QStringLiteral("execute procedure CUSTOM_FIELDS_IU(:id, 'Foreign', 'not a definition')"),
         {{"id", foreign}});

    deliveries.clear();
    manager.DeleteField(manager.IndexOfField(gone.Id()));
    EXPECT_EQ(deliveries, QList<QStringList>({{QStringLiteral("44:%1").arg(goneId)}}));
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", goneId}}),
              0);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from cf_string where id_cf=:id"), {{"id", goneId}}),
              0);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", keptId}}),
              1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", foreign}}),
              1);

    ctrl.LoadDefinitions();
    EXPECT_EQ(ctrl.Manager().FieldCount(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from custom_fields where id=:id"), {{"id", foreign}}),
              1);
}

TEST_F(CustomFieldsDb, ALongTitleFitsTheNameColumn)
{
    TCFField &field = ctrl.Manager().AddField(cfkString);
    field.SetTitle(QString(80, QChar(0x0416)));  // 160 bytes
    field.SetTitle(QString(200, QChar(0x0416))); // 400 bytes
    const QString name =
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", field.NumericId()}})
            .toString();
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(QString(100, QChar(0x0416))));
    TOvCustomFiledsCtrl other(dm, nullptr);
    other.LoadDefinitions();
    EXPECT_EQ(other.Manager().FieldAt(0)->Title(), field.Title()); // the document keeps the whole title
}

TEST_F(CustomFieldsDb, AStorageErrorIsRaisedAndNothingIsAnnounced)
{
    TCFField &field = ctrl.Manager().AddField(cfkInteger);
    // Another transaction holds the row.
    TFbTransaction holder(dm.database(), TFbTransaction::writeParams());
    holder.start();
    TOvTestDatabase::execWrite(holder, QStringLiteral("update custom_fields set name='held' where id=:id"),
                               {{"id", field.NumericId()}});
    deliveries.clear();
    EXPECT_THROW(field.SetTitle(QStringLiteral("Blocked")), TOvError);
    EXPECT_TRUE(deliveries.isEmpty());
    EXPECT_EQ(bus.lockCount(), 0);
    holder.rollback();
    field.SetTitle(QStringLiteral("Free"));
    EXPECT_EQ(
        scalar(QStringLiteral("select name from custom_fields where id=:id"), {{"id", field.NumericId()}}),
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
    TCFField &field = ctrl.Manager().AddField(c.kind);
    field.SetActive(true);
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    const QString table = CFTypes::ValueTable(c.kind);

    TOvCustomFieldValues values(ctrl.Manager());
    values.Row(0).SetFieldValue(c.value);
    runBatch(values.BuildStatements(task));
    runBatch(values.BuildStatements(task)); // writing again keeps one row
    TOvCustomFieldValues read(ctrl.Manager());
    read.Load(dm.tr_r(), task);
    EXPECT_EQ(read.Row(0).FieldValue(), CFTypes::Normalize(c.kind, c.value));

    read.Row(0).SetFieldValue(QVariant());
    runBatch(read.BuildStatements(task));
    const QVariantMap params{{"t", task}, {"f", field.NumericId()}};
    EXPECT_EQ(
        rowCount(QStringLiteral("select count(*) from %1 where id_task=:t and id_cf=:f").arg(table), params),
        1);
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from %1 where id_task=:t and id_cf=:f and val is null")
                           .arg(table),
                       params),
              1);
    TOvCustomFieldValues cleared(ctrl.Manager());
    cleared.Load(dm.tr_r(), task);
    EXPECT_FALSE(cleared.Row(0).HasValue());
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, CustomFieldValuesDb,
    ::testing::Values(TValueCase{cfkInteger, QVariant(-7)},
                      TValueCase{cfkString, QVariant(QStringLiteral("O'Hara – Ü"))},
                      TValueCase{cfkDate, QVariant(QDate(2024, 2, 29))},
                      TValueCase{cfkTime, QVariant(QTime(23, 59, 58))},
                      TValueCase{cfkDateTime, QVariant(QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10)))},
                      TValueCase{cfkList, QVariant(3)}, TValueCase{cfkCurrency, QVariant(-1234.25)}),
    [](const auto &info) { return KindTestName(info.param.kind, info.index); });

TEST_F(CustomFieldsDb, EachRowReadsItsOwnFieldAndTask)
{
    TCFManager &manager = ctrl.Manager();
    TCFField &first = manager.AddField(cfkInteger);
    TCFField &second = manager.AddField(cfkInteger);
    TCFField &text = manager.AddField(cfkString);
    TCFField &empty = manager.AddField(cfkInteger);
    const qint64 task = addTask(QStringLiteral("T"), Admin);
    const qint64 other = addTask(QStringLiteral("U"), Admin);

    TOvCustomFieldValues values(manager);
    values.Row(values.IndexOfField(first.Id())).SetFieldValue(11);
    values.Row(values.IndexOfField(second.Id())).SetFieldValue(22);
    values.Row(values.IndexOfField(text.Id())).SetFieldValue(QStringLiteral("here"));
    runBatch(values.BuildStatements(task));
    TOvCustomFieldValues elsewhere(manager);
    for (int i = 0; i < elsewhere.RowCount(); ++i)
        elsewhere.Row(i).SetFieldValue(elsewhere.Row(i).Kind == cfkString ? QVariant(QStringLiteral("there"))
                                                                          : QVariant(99));
    runBatch(elsewhere.BuildStatements(other));

    TOvCustomFieldValues read(manager);
    read.Row(read.IndexOfField(empty.Id())).SetFieldValue(5); // Load replaces what the row held
    read.Load(dm.tr_r(), task);
    EXPECT_EQ(read.Row(read.IndexOfField(first.Id())).FieldValue(), QVariant(11));
    EXPECT_EQ(read.Row(read.IndexOfField(second.Id())).FieldValue(), QVariant(22));
    EXPECT_EQ(read.Row(read.IndexOfField(text.Id())).FieldValue(), QVariant(QStringLiteral("here")));
    EXPECT_FALSE(read.Row(read.IndexOfField(empty.Id())).HasValue());
}

TEST_F(CustomFieldsDb, AnUnknownTaskReadsAsNoValues)
{
    ctrl.Manager().AddField(cfkInteger);
    TOvCustomFieldValues values(ctrl.Manager());
    values.Load(dm.tr_r(), 999999);
    EXPECT_FALSE(values.Row(0).HasValue());
}

} // namespace
