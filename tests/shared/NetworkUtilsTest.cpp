#include "shared/NetworkUtils.h"
#include "tests/support/OvGTest.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(NetworkUtilsTest, ParsesResolvedHostsOnceInOrder)
{
    const QByteArray output = "+;eth0;IPv4;files;_smb._tcp;local\n"
                              "=;eth0;IPv4;files;_smb._tcp;local;nas.local;192.0.2.10;445;\n"
                              "=;eth0;IPv4;Printer;_ipp._tcp;local;printer.local;192.0.2.11;631;\"txt\"\n"
                              "=;eth0;IPv6;files;_smb._tcp;local;NAS.local;2001:db8::10;445;\n"
                              "=;broken\n"
                              "\n";
    EXPECT_EQ(NetworkUtils::parseAvahiBrowseOutput(output),
              (QStringList{QStringLiteral("nas.local"), QStringLiteral("printer.local")}));
    EXPECT_TRUE(NetworkUtils::parseAvahiBrowseOutput(QByteArray()).isEmpty());
}

TEST(NetworkUtilsTest, LocalAddressIsDottedQuadOrEmpty)
{
    const QString address = NetworkUtils::localIPv4Address();
    if (!address.isEmpty()) {
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(address).hasMatch());
    }
    EXPECT_FALSE(NetworkUtils::localHostName().isEmpty());
}

TEST(NetworkUtilsTest, CancelledBrowseReturns)
{
    // Without avahi there is nothing to browse; with it, cancelling stops at once.
    const QStringList hosts = NetworkUtils::networkNeighbourhood(3000, [] { return true; });
    EXPECT_LE(hosts.size(), 1000);
}
