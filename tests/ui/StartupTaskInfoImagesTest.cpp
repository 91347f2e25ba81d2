#include "data/OvTaskInfoImages.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace OvTaskInfoImages;

// The part of a picture where a marker goes, moved back up by the one row it is drawn lower.
QImage slot(const QImage &picture, int bit)
{
    QImage part(MarkerSize, MarkerSize, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    for (int y = 1; y < MarkerSize; ++y)
        for (int x = 0; x < MarkerSize; ++x)
            part.setPixel(x, y - 1, picture.pixel(bit * MarkerSize + x, y));
    return part;
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

TEST(StartupTaskInfoImages, EachCodeShowsTheMarkersOfItsBitsInTheirPlaces)
{
    ASSERT_EQ(Markers().size(), MarkerCount);
    ASSERT_EQ(Pictures().size(), PictureCount);
    for (int bit = 0; bit < MarkerCount; ++bit) {
        EXPECT_FALSE(isBlank(Markers()[bit])) << bit;
        // The lowest row stays free, so nothing is cut off one row down.
        EXPECT_TRUE(isBlank(Markers()[bit].copy(0, MarkerSize - 1, MarkerSize, 1))) << bit;
        for (int other = 0; other < bit; ++other)
            EXPECT_NE(Markers()[bit], Markers()[other]) << bit << " " << other;
    }
    for (int code = 0; code < PictureCount; ++code) {
        const QImage picture = Picture(code);
        ASSERT_EQ(picture.size(), QSize(MarkerCount * MarkerSize, MarkerSize));
        EXPECT_TRUE(picture.hasAlphaChannel());
        EXPECT_TRUE(isBlank(picture.copy(0, 0, picture.width(), 1))) << code;
        for (int bit = 0; bit < MarkerCount; ++bit) {
            const QImage part = slot(picture, bit);
            if (code & (1 << bit))
                EXPECT_EQ(part, Markers()[bit].convertToFormat(part.format())) << code << " " << bit;
            else
                EXPECT_TRUE(isBlank(part)) << code << " " << bit;
        }
    }
}

TEST(StartupTaskInfoImages, TheValueListMapsEachCodeToItsPictureWithoutText)
{
    ASSERT_EQ(InfoList().size(), PictureCount);
    for (int code = 0; code < PictureCount; ++code) {
        EXPECT_EQ(InfoList()[code].value.toInt(), code);
        EXPECT_EQ(InfoList()[code].imageIndex, code);
        EXPECT_TRUE(InfoList()[code].text.isEmpty());
    }
    // A code the database does not make (a task type without markers gives none) shows nothing.
    EXPECT_TRUE(isBlank(Picture(-1)));
    EXPECT_TRUE(isBlank(Picture(PictureCount)));
}

} // namespace
