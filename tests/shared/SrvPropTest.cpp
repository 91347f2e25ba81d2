#include "shared/SrvProp.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Hand-built bytes of the format, independent of the code under test.
QByteArray int32Bytes(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray str(const QByteArray &utf8)
{
    return int32Bytes(static_cast<qint32>(utf8.size())) + utf8;
}

class SrvPropTest : public ::testing::Test
{
protected:
    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    void writeIni(const QString &key, const QVariant &value)
    {
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SrvPropTest, EmptyRecordIs28BytesAndRoundTrips)
{
    TSrvProperties props(storePath());
    const QByteArray bytes = props.toBytes();
    EXPECT_EQ(bytes, str("DATA") + int32Bytes(1) + str("") + str("") + str("") + int32Bytes(0));
    EXPECT_EQ(bytes.size(), 28);

    props.save();
    TSrvProperties loaded(storePath());
    loaded.setUserName(QStringLiteral("before"));
    loaded.load();
    EXPECT_EQ(loaded.userName(), QString());
    EXPECT_EQ(loaded.password(), QString());
    EXPECT_EQ(loaded.dbPath(), QString());
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(loaded.toBytes(), bytes);
}

TEST_F(SrvPropTest, EntryWithNonAsciiTextIsByteExact)
{
    TSrvProperties props(storePath());
    props.setUserName(QStringLiteral("SYSDBA"));
    props.setPassword(QStringLiteral("pässwörd"));
    props.setDBPath(QStringLiteral("/srv/db/"));
    props.addDatabase(QStringLiteral("Büro – Zürich ✓"), QStringLiteral("server"),
                      QStringLiteral("/srv/db/büro.gdb"));
    const QString id = props.items(0).id;

    const QByteArray expected = str("DATA") + int32Bytes(1) + str("SYSDBA") + str("p\xc3\xa4ssw\xc3\xb6rd") +
                                str("/srv/db/") + int32Bytes(1) + str(id.toLatin1()) +
                                str("B\xc3\xbcro \xe2\x80\x93 Z\xc3\xbcrich \xe2\x9c\x93") + str("server") +
                                str("/srv/db/b\xc3\xbcro.gdb");
    EXPECT_EQ(props.toBytes(), expected);

    TSrvProperties loaded(storePath());
    loaded.loadFromBytes(expected);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.password(), QStringLiteral("pässwörd"));
    EXPECT_EQ(loaded.items(0).id, id);
    EXPECT_EQ(loaded.items(0).name, QStringLiteral("Büro – Zürich ✓"));
    EXPECT_EQ(loaded.items(0).path, QStringLiteral("/srv/db/büro.gdb"));
    EXPECT_EQ(loaded.toBytes(), expected);
}

TEST_F(SrvPropTest, NewEntriesGetDistinctUpperCaseGuids)
{
    TSrvProperties props(storePath());
    props.addDatabase(QStringLiteral("a"), QString(), QStringLiteral("/a.gdb"));
    EXPECT_EQ(props.addDatabase(QStringLiteral("a"), QString(), QStringLiteral("/a.gdb")), 1);
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(props.items(0).id).hasMatch()) << props.items(0).id.toStdString();
    EXPECT_NE(props.items(0).id, props.items(1).id);
}

TEST_F(SrvPropTest, ListOperations)
{
    TSrvProperties props(storePath());
    props.addDatabase(QStringLiteral("Main"), QStringLiteral("srv"), QStringLiteral("/db/main.gdb"));
    props.addDatabase(QStringLiteral("Local"), QString(), QStringLiteral("/db/local.gdb"));

    EXPECT_EQ(props.indexOfId(props.items(1).id.toLower()), 1);
    EXPECT_EQ(props.indexOfId(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), -1);
    EXPECT_TRUE(props.containsName(QStringLiteral("Main")));
    EXPECT_FALSE(props.containsName(QStringLiteral("main")));
    EXPECT_EQ(TSrvProperties::connectionString(props.items(0)), QStringLiteral("srv:/db/main.gdb"));
    EXPECT_EQ(TSrvProperties::connectionString(props.items(1)), QStringLiteral("/db/local.gdb"));

    props.removeAt(-1);
    props.removeAt(2);
    EXPECT_EQ(props.count(), 2);
    props.removeAt(0);
    ASSERT_EQ(props.count(), 1);
    EXPECT_EQ(props.items(0).name, QStringLiteral("Local"));
    props.clear();
    EXPECT_EQ(props.count(), 0);
}

TEST_F(SrvPropTest, LoadingReplacesTheList)
{
    TSrvProperties source(storePath());
    source.addDatabase(QStringLiteral("New"), QStringLiteral("h"), QStringLiteral("/n.gdb"));
    TSrvProperties props(storePath());
    props.addDatabase(QStringLiteral("Old 1"), QString(), QStringLiteral("/1.gdb"));
    props.addDatabase(QStringLiteral("Old 2"), QString(), QStringLiteral("/2.gdb"));
    props.loadFromBytes(source.toBytes());
    ASSERT_EQ(props.count(), 1);
    EXPECT_EQ(props.items(0).name, QStringLiteral("New"));
    EXPECT_EQ(props.items(0).id, source.items(0).id);
}

TEST_F(SrvPropTest, EmptyStreamKeepsTheValues)
{
    TSrvProperties props(storePath());
    props.setUserName(QStringLiteral("kept"));
    props.addDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    props.loadFromBytes({});
    EXPECT_EQ(props.userName(), QStringLiteral("kept"));
    EXPECT_EQ(props.count(), 1);
}

TEST_F(SrvPropTest, LoadDefaultsReadsTheDefaultGroup)
{
    TSrvProperties untouched(storePath());
    untouched.setUserName(QStringLiteral("mine"));
    untouched.loadDefaults(); // no store at all
    EXPECT_EQ(untouched.userName(), QStringLiteral("mine"));

    writeIni(QStringLiteral("Default/UserName"), QStringLiteral("SYSDBA"));
    writeIni(QStringLiteral("Default/Password"), QStringLiteral("secret"));
    writeIni(QStringLiteral("Default/AppPath"), QStringLiteral("/opt/orvan"));
    TSrvProperties props(storePath());
    props.loadDefaults();
    EXPECT_EQ(props.userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(props.password(), QStringLiteral("secret"));
    EXPECT_EQ(props.dbPath(), QStringLiteral("/opt/orvan/DB/"));

    writeIni(QStringLiteral("Default/DBPath"), QStringLiteral("/var/lib/orvan/"));
    props.loadDefaults();
    EXPECT_EQ(props.dbPath(), QStringLiteral("/var/lib/orvan/"));
}

TEST_F(SrvPropTest, LoadWithoutSvcPropGroupChangesNothing)
{
    writeIni(QStringLiteral("Default/UserName"), QStringLiteral("x"));
    TSrvProperties props(storePath());
    props.addDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    props.load();
    EXPECT_EQ(props.count(), 1);
}

struct DemoCase
{
    const char *label;
    const char *name;
    const char *host;
    const char *path;
    bool alreadyListed;
    int expectedCount;
};

class SrvPropDemoTest : public SrvPropTest, public ::testing::WithParamInterface<DemoCase>
{
};

TEST_P(SrvPropDemoTest, DemoEntryIsMergedOnlyWhenCompleteAndMissing)
{
    const DemoCase &c = GetParam();
    TSrvProperties writer(storePath());
    if (c.alreadyListed)
        writer.addDatabase(QString::fromUtf8(c.name), QStringLiteral("other"), QStringLiteral("/o.gdb"));
    writer.save();
    writeIni(QStringLiteral("SvcProp/Demo/Name"), QString::fromUtf8(c.name));
    writeIni(QStringLiteral("SvcProp/Demo/Host"), QString::fromUtf8(c.host));
    writeIni(QStringLiteral("SvcProp/Demo/Path"), QString::fromUtf8(c.path));

    TSrvProperties props(storePath());
    props.load();
    EXPECT_EQ(props.count(), c.expectedCount);
    if (c.expectedCount == 1 && !c.alreadyListed) {
        EXPECT_EQ(TSrvProperties::connectionString(props.items(0)),
                  QString::fromUtf8(c.host) + QLatin1Char(':') + QString::fromUtf8(c.path));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SrvPropDemoTest,
                         ::testing::Values(DemoCase{"added", "Demo", "localhost", "/db/demo.gdb", false, 1},
                                           DemoCase{"nameListed", "Demo", "localhost", "/db/demo.gdb", true,
                                                    1},
                                           DemoCase{"emptyHost", "Demo", "", "/db/demo.gdb", false, 0},
                                           DemoCase{"emptyPath", "Demo", "localhost", "", false, 0},
                                           DemoCase{"emptyName", "", "localhost", "/db/demo.gdb", false, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// --- malformed records ---------------------------------------------------------------------

struct MalformedCase
{
    const char *label;
    QByteArray bytes;
};

class SrvPropMalformedTest : public SrvPropTest, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(SrvPropMalformedTest, RaisesAndKeepsTheValues)
{
    TSrvProperties props(storePath());
    props.setUserName(QStringLiteral("kept"));
    props.addDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    EXPECT_THROW(props.loadFromBytes(GetParam().bytes), TOvError);
    EXPECT_EQ(props.userName(), QStringLiteral("kept"));
    ASSERT_EQ(props.count(), 1);
    EXPECT_EQ(props.items(0).name, QStringLiteral("kept"));
}

const QByteArray Head = str("DATA") + int32Bytes(1) + str("u") + str("p") + str("/f/");
const QByteArray Entry = str("{ID}") + str("n") + str("h") + str("/p");

INSTANTIATE_TEST_SUITE_P(
    Cases, SrvPropMalformedTest,
    ::testing::Values(MalformedCase{"threeBytes", QByteArray("\x04\0\0", 3)},
                      MalformedCase{"negativeLength", int32Bytes(-1) + QByteArray("DATA")},
                      MalformedCase{"lengthPastEnd", int32Bytes(5) + QByteArray("DATA")},
                      MalformedCase{"hugeLength", int32Bytes(0x7fffffff) + QByteArray("DATA")},
                      MalformedCase{"noVersion", str("DATA")}, MalformedCase{"noCount", Head},
                      MalformedCase{"negativeCount", Head + int32Bytes(-3)},
                      MalformedCase{"countPastEnd", Head + int32Bytes(2) + Entry},
                      MalformedCase{"hugeCount", Head + int32Bytes(0x7fffffff) + Entry},
                      MalformedCase{"entryCutShort", Head + int32Bytes(1) + Entry.left(Entry.size() - 1)},
                      MalformedCase{"noneAnswer", str("NONE")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TArchTest, IntegersAreLittleEndianAndSigned)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TArch arch(&buffer);
    arch.writeInteger(-2);
    arch.writeInteger(0x01020304);
    arch.writeString(QString());
    EXPECT_EQ(bytes, QByteArray("\xfe\xff\xff\xff\x04\x03\x02\x01\0\0\0\0", 12));
    buffer.seek(0);
    EXPECT_EQ(arch.readInteger(), -2);
    EXPECT_EQ(arch.readInteger(), 0x01020304);
    EXPECT_EQ(arch.readString(), QString());
    EXPECT_THROW(arch.readInteger(), TOvError);
}
