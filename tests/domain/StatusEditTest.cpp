#include "OvGTest.h"
#include "OvStatusEdit.h"
#include "OvWorkflow.h"
#include "SQLQueryData.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusEdit, ANewStatusStartsTiedToARange)
{
    const TOvStatusEditData data = TOvStatusEditData::ForNew(4);
    EXPECT_TRUE(data.Name.isEmpty());
    EXPECT_TRUE(data.CompleteRelated);
    EXPECT_FALSE(data.StrongValueChosen);
    EXPECT_EQ(data.StrongValue, 0);
    EXPECT_EQ(data.RangeMin, 1);
    EXPECT_EQ(data.RangeMax, 99);
    EXPECT_TRUE(data.IsActive);
    EXPECT_EQ(data.OcxmlStatus, 0);
    EXPECT_EQ(data.DraftMode, 0);
    EXPECT_EQ(data.Color, TOvStatusData::WindowTextColor);
    EXPECT_TRUE(data.Bitmap.isNull());
    EXPECT_EQ(data.GroupId, 4);
    EXPECT_TRUE(data.RangeEnabled());
    EXPECT_FALSE(data.StrongValueEnabled());
}

TEST(StatusEdit, LoadingShowsAFixedValueAsStrongValue)
{
    TOvStatusEditData data = TOvStatusEditData::FromRecord({{"NAME", "Half"},
                                                            {"COMPLETE_MIN", 50},
                                                            {"COMPLETE_MAX", 50},
                                                            {"IS_COMPLETE_RELATED", 0},
                                                            {"IS_ACTIVE", 1},
                                                            {"IS_DRAFT_MODE", 1},
                                                            {"OCXML_STATUS", 4},
                                                            {"COLOR", QVariant()},
                                                            {"ID_STATUS_GROUP", qint64(9)}});
    EXPECT_TRUE(data.StrongValueChosen);
    EXPECT_EQ(data.StrongValue, 50);
    EXPECT_EQ(data.DraftMode, 1);
    EXPECT_EQ(data.OcxmlStatus, 4);
    EXPECT_EQ(data.Color, TOvStatusData::NoColor);
    EXPECT_EQ(data.GroupId, 9);
    // Not tied: neither the radios nor the spins are enabled.
    EXPECT_FALSE(data.RadiosEnabled() || data.StrongValueEnabled() || data.RangeEnabled());
    data = TOvStatusEditData::FromRecord({{"complete_min", 1}, {"complete_max", 99}});
    EXPECT_FALSE(data.StrongValueChosen);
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
    TOvStatusEditData data = TOvStatusEditData::ForNew(4);
    data.Name = QString::fromLatin1(c.statusName);
    data.CompleteRelated = c.related;
    data.StrongValueChosen = c.strong;
    data.StrongValue = c.strongValue;
    data.RangeMin = c.min;
    data.RangeMax = c.max;
    if (c.pictureSide > 0) {
        data.Bitmap = QImage(c.pictureSide, c.pictureSide, QImage::Format_RGB32);
        data.Bitmap.fill(Qt::green);
    }
    const TOvCheck check = data.Validate();
    EXPECT_EQ(check.Message, QString::fromLatin1(c.message));
    EXPECT_EQ(check.Control, QString::fromLatin1(c.control));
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
    TOvStatusEditData data = TOvStatusEditData::ForNew(4);
    data.Name = QStringLiteral("It's done");
    data.StrongValueChosen = true;
    data.StrongValue = 100;
    data.Color = 0x00336699;
    data.DraftMode = 1;
    TSQLBuilder builder;
    builder.SetTableName(QStringLiteral("statuses"));
    data.FillBuilder(builder);
    builder.SetInteger(QStringLiteral("id"), 77);
    EXPECT_EQ(builder.BuildInsert(),
              QStringLiteral(
                  "insert into statuses (name,is_complete_related,is_active,complete_min,complete_max,"
                  "is_draft_mode,OCXML_STATUS,color,id_status_group,id) values ('It''s done',1,1,100,100,1,"
                  "0,3368601,4,77)"));
}

} // namespace
