#include "domain/sql/SQLQueryData.h"
#include "domain/workflow/OvStatusEditData.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusEdit, ANewStatusStartsTiedToARange)
{
    const TOvStatusEditData data = TOvStatusEditData::forNew(4);
    EXPECT_TRUE(data.name.isEmpty());
    EXPECT_TRUE(data.completeRelated);
    EXPECT_FALSE(data.strongValueChosen);
    EXPECT_EQ(data.strongValue, 0);
    EXPECT_EQ(data.rangeMin, 1);
    EXPECT_EQ(data.rangeMax, 99);
    EXPECT_TRUE(data.isActive);
    EXPECT_EQ(data.ocxmlStatus, 0);
    EXPECT_EQ(data.draftMode, 0);
    EXPECT_EQ(data.color, TOvStatusData::WindowTextColor);
    EXPECT_TRUE(data.bitmap.isNull());
    EXPECT_EQ(data.groupId, 4);
    EXPECT_TRUE(data.rangeEnabled());
    EXPECT_FALSE(data.strongValueEnabled());
}

TEST(StatusEdit, LoadingShowsAFixedValueAsStrongValue)
{
    TOvStatusEditData data = TOvStatusEditData::fromRecord({{"NAME", "Half"},
                                                            {"COMPLETE_MIN", 50},
                                                            {"COMPLETE_MAX", 50},
                                                            {"IS_COMPLETE_RELATED", 0},
                                                            {"IS_ACTIVE", 1},
                                                            {"IS_DRAFT_MODE", 1},
                                                            {"OCXML_STATUS", 4},
                                                            {"COLOR", QVariant()},
                                                            {"ID_STATUS_GROUP", qint64(9)}});
    EXPECT_TRUE(data.strongValueChosen);
    EXPECT_EQ(data.strongValue, 50);
    EXPECT_EQ(data.draftMode, 1);
    EXPECT_EQ(data.ocxmlStatus, 4);
    EXPECT_EQ(data.color, TOvStatusData::NoColor);
    EXPECT_EQ(data.groupId, 9);
    // Not tied: neither the radios nor the spins are enabled.
    EXPECT_FALSE(data.radiosEnabled() || data.strongValueEnabled() || data.rangeEnabled());
    data = TOvStatusEditData::fromRecord({{"complete_min", 1}, {"complete_max", 99}});
    EXPECT_FALSE(data.strongValueChosen);
}

struct TStatusCheckCase
{
    const char *name;
    const char *statusName;
    bool related;
    bool strong;
    int strongValue;
    int min;
    int max;
    int pictureSide;
    const char *message;
    const char *control;
};

class StatusEditCheck : public ::testing::TestWithParam<TStatusCheckCase>
{
};

TEST_P(StatusEditCheck, FirstFailureWins)
{
    const TStatusCheckCase &c = GetParam();
    TOvStatusEditData data = TOvStatusEditData::forNew(4);
    data.name = QString::fromLatin1(c.statusName);
    data.completeRelated = c.related;
    data.strongValueChosen = c.strong;
    data.strongValue = c.strongValue;
    data.rangeMin = c.min;
    data.rangeMax = c.max;
    if (c.pictureSide > 0) {
        data.bitmap = QImage(c.pictureSide, c.pictureSide, QImage::Format_RGB32);
        data.bitmap.fill(Qt::green);
    }
    const TOvCheck check = data.validate();
    EXPECT_EQ(check.message, QString::fromLatin1(c.message));
    EXPECT_EQ(check.control, QString::fromLatin1(c.control));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusEditCheck,
    ::testing::Values(
        TStatusCheckCase{"Fine", "S", true, false, 0, 1, 99, 16, "", ""},
        TStatusCheckCase{"NoName", " ", true, false, 0, 50, 50, 0, "You need to fill 'Name'", "eName"},
        TStatusCheckCase{"RangeFiftyFifty", "S", true, false, 0, 50, 50, 0, "Invalid range", "eRangeMin"},
        TStatusCheckCase{"StrongFiftyAccepted", "S", true, true, 50, 50, 50, 0, "", ""},
        TStatusCheckCase{"StrongNegative", "S", true, true, -1, 1, 99, 0, "Invalid value", "eStrongValue"},
        TStatusCheckCase{"MinNegative", "S", true, false, 0, -1, 99, 0, "Invalid value", "eRangeMin"},
        TStatusCheckCase{"MaxNegative", "S", true, false, 0, 0, -5, 0, "Invalid value", "eRangeMax"},
        TStatusCheckCase{"MaxAboveHundred", "S", true, false, 0, 0, 101, 0, "Invalid value", "eRangeMax"},
        TStatusCheckCase{"MinAboveMax", "S", true, false, 0, 60, 40, 0, "Invalid range", "eRangeMin"},
        TStatusCheckCase{"UntiedRangeNotChecked", "S", false, false, 0, 60, 40, 0, "", ""},
        TStatusCheckCase{"BigPicture", "S", false, false, 0, 0, 0, 17, "The image size should be 16*16.",
                         "eBitmap"}),
    [](const ::testing::TestParamInfo<TStatusCheckCase> &info) { return std::string(info.param.name); });

TEST(StatusEdit, SavesTheStrongValueAsBothBounds)
{
    TOvStatusEditData data = TOvStatusEditData::forNew(4);
    data.name = QStringLiteral("It's done");
    data.strongValueChosen = true;
    data.strongValue = 100;
    data.color = 0x00336699;
    data.draftMode = 1;
    TSQLBuilder builder;
    builder.setTableName(QStringLiteral("statuses"));
    data.fillBuilder(builder);
    builder.setInteger(QStringLiteral("id"), 77);
    EXPECT_EQ(builder.buildInsert(),
              QStringLiteral(
                  "insert into statuses (name,is_complete_related,is_active,complete_min,complete_max,"
                  "is_draft_mode,OCXML_STATUS,color,id_status_group,id) values ('It''s done',1,1,100,100,1,"
                  "0,3368601,4,77)"));
}

} // namespace
