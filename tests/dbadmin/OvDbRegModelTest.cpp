#include "dbadmin/OvDbRegModel.h"
#include "shared/SrvProp.h"
#include "tests/support/OvGTest.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OvDbRegModelTest, RowsFollowTheListThroughEveryChange)
{
    QTemporaryDir dir;
    TSrvProperties props(dir.filePath(QStringLiteral("store.ini")));
    props.addDatabase(QStringLiteral("A"), QString(), QStringLiteral("/a.gdb"));
    TOvDbRegModel model(props);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.addDatabase(QStringLiteral("B"), QStringLiteral("h"), QStringLiteral("/b.gdb")), 1);
    model.setEntry(0, QStringLiteral("A2"), QStringLiteral("h2"), QStringLiteral("/a2.gdb"));
    model.removeEntry(5);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, TOvDbRegModel::ColName).data().toString(), QStringLiteral("A2"));
    EXPECT_EQ(model.index(0, TOvDbRegModel::ColConnectionUrl).data().toString(),
              QStringLiteral("h2:/a2.gdb"));
    EXPECT_EQ(model.index(1, TOvDbRegModel::ColId).data().toString(), props.items(1).id);
    EXPECT_EQ(model.index(1, TOvDbRegModel::ColChecked).data().toBool(), false);
    EXPECT_EQ(model.index(1, TOvDbRegModel::ColDeleted).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(model.headerData(TOvDbRegModel::ColConnectionUrl, Qt::Horizontal).toString(),
              QStringLiteral("Connection Url"));

    model.removeEntry(0);
    ASSERT_EQ(props.count(), 1);
    EXPECT_EQ(props.items(0).name, QStringLiteral("B"));
    props.clear();
    model.reset();
    EXPECT_EQ(model.rowCount(), 0);
}
