#include "fb/FbDatabase.h"
#include "shared/OvLocalTimeZone.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs with a Qt application object, so that models, timers and
// offscreen widgets behave as they do in the programs.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TFbDatabase::shutdownClient();
    return result;
}
