#include "dbadmin/OvSystemdServiceControl.h"

#include <gtest/gtest.h>

// Without a system bus (as in CI and containers) there is no unit to restart, and that is no
// failure. The bus address is pointed at nothing so that a real systemd is never touched.
TEST(OvSystemdServiceControlTest, NoSystemBusIsSkippedSilently)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvan-test-bus");
    TOvSystemdServiceControl control;
    EXPECT_NO_THROW(control.restart());
}
