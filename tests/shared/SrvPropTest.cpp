#include "SrvProp.h"
#include "OvError.h"
#include "OvGTest.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Hand-built bytes of the format, independent of the code under test.
QByteArray Int(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray Str(const QByteArray &utf8)
{
    return Int(static_cast<qint32>(utf8.size())) + utf8;
}

class SrvPropTest : public ::testing::Test
{
protected:
    QString StorePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    void WriteIni(const QString &key, const QVariant &value)
    {
        QSettings settings(StorePath(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SrvPropTest, EmptyRecordIs28BytesAndRoundTrips)
{
    TSrvProperties props(StorePath());
    const QByteArray bytes = props.ToBytes();
    EXPECT_EQ(bytes, Str("DATA") + Int(1) + Str("") + Str("") + Str("") + Int(0));
    EXPECT_EQ(bytes.size(), 28);

    props.Save();
    TSrvProperties loaded(StorePath());
    loaded.SetUserName(QStringLiteral("before"));
    loaded.Load();
    EXPECT_EQ(loaded.UserName(), QString());
    EXPECT_EQ(loaded.Password(), QString());
    EXPECT_EQ(loaded.DBPath(), QString());
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(loaded.ToBytes(), bytes);
}

TEST_F(SrvPropTest, EntryWithNonAsciiTextIsByteExact)
{
    TSrvProperties props(StorePath());
    props.SetUserName(QStringLiteral("SYSDBA"));
    props.SetPassword(QStringLiteral("pässwörd"));
    props.SetDBPath(QStringLiteral("/srv/db/"));
    props.AddDatabase(QStringLiteral("Büro – Zürich ✓"), QStringLiteral("server"),
                      QStringLiteral("/srv/db/büro.gdb"));
    const QString id = props.Items(0).Id;

    const QByteArray expected = Str("DATA") + Int(1) + Str("SYSDBA") + Str("p\xc3\xa4ssw\xc3\xb6rd") +
                                Str("/srv/db/") + Int(1) + Str(id.toLatin1()) +
                                Str("B\xc3\xbcro \xe2\x80\x93 Z\xc3\xbcrich \xe2\x9c\x93") + Str("server") +
                                Str("/srv/db/b\xc3\xbcro.gdb");
    EXPECT_EQ(props.ToBytes(), expected);

    TSrvProperties loaded(StorePath());
    loaded.LoadFromBytes(expected);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Password(), QStringLiteral("pässwörd"));
    EXPECT_EQ(loaded.Items(0).Id, id);
    EXPECT_EQ(loaded.Items(0).Name, QStringLiteral("Büro – Zürich ✓"));
    EXPECT_EQ(loaded.Items(0).Path, QStringLiteral("/srv/db/büro.gdb"));
    EXPECT_EQ(loaded.ToBytes(), expected);
}

TEST_F(SrvPropTest, NewEntriesGetDistinctUpperCaseGuids)
{
    TSrvProperties props(StorePath());
    props.AddDatabase(QStringLiteral("a"), QString(), QStringLiteral("/a.gdb"));
    EXPECT_EQ(props.AddDatabase(QStringLiteral("a"), QString(), QStringLiteral("/a.gdb")), 1);
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(props.Items(0).Id).hasMatch()) << props.Items(0).Id.toStdString();
    EXPECT_NE(props.Items(0).Id, props.Items(1).Id);
}

TEST_F(SrvPropTest, ListOperations)
{
    TSrvProperties props(StorePath());
    props.AddDatabase(QStringLiteral("Main"), QStringLiteral("srv"), QStringLiteral("/db/main.gdb"));
    props.AddDatabase(QStringLiteral("Local"), QString(), QStringLiteral("/db/local.gdb"));

    EXPECT_EQ(props.IndexOfId(props.Items(1).Id.toLower()), 1);
    EXPECT_EQ(props.IndexOfId(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), -1);
    EXPECT_TRUE(props.ContainsName(QStringLiteral("Main")));
    EXPECT_FALSE(props.ContainsName(QStringLiteral("main")));
    EXPECT_EQ(TSrvProperties::ConnectionString(props.Items(0)), QStringLiteral("srv:/db/main.gdb"));
    EXPECT_EQ(TSrvProperties::ConnectionString(props.Items(1)), QStringLiteral("/db/local.gdb"));

    props.RemoveAt(-1);
    props.RemoveAt(2);
    EXPECT_EQ(props.Count(), 2);
    props.RemoveAt(0);
    ASSERT_EQ(props.Count(), 1);
    EXPECT_EQ(props.Items(0).Name, QStringLiteral("Local"));
    props.Clear();
    EXPECT_EQ(props.Count(), 0);
}

TEST_F(SrvPropTest, LoadingReplacesTheList)
{
    TSrvProperties source(StorePath());
    source.AddDatabase(QStringLiteral("New"), QStringLiteral("h"), QStringLiteral("/n.gdb"));
    TSrvProperties props(StorePath());
    props.AddDatabase(QStringLiteral("Old 1"), QString(), QStringLiteral("/1.gdb"));
    props.AddDatabase(QStringLiteral("Old 2"), QString(), QStringLiteral("/2.gdb"));
    props.LoadFromBytes(source.ToBytes());
    ASSERT_EQ(props.Count(), 1);
    EXPECT_EQ(props.Items(0).Name, QStringLiteral("New"));
    EXPECT_EQ(props.Items(0).Id, source.Items(0).Id);
}

TEST_F(SrvPropTest, EmptyStreamKeepsTheValues)
{
    TSrvProperties props(StorePath());
    props.SetUserName(QStringLiteral("kept"));
    props.AddDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    props.LoadFromBytes({});
    EXPECT_EQ(props.UserName(), QStringLiteral("kept"));
    EXPECT_EQ(props.Count(), 1);
}

TEST_F(SrvPropTest, LoadDefaultsReadsTheDefaultGroup)
{
    TSrvProperties untouched(StorePath());
    untouched.SetUserName(QStringLiteral("mine"));
    untouched.LoadDefaults(); // no store at all
    EXPECT_EQ(untouched.UserName(), QStringLiteral("mine"));

    WriteIni(QStringLiteral("Default/UserName"), QStringLiteral("SYSDBA"));
    WriteIni(QStringLiteral("Default/Password"), QStringLiteral("secret"));
    WriteIni(QStringLiteral("Default/AppPath"), QStringLiteral("/opt/orvan"));
    TSrvProperties props(StorePath());
    props.LoadDefaults();
    EXPECT_EQ(props.UserName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(props.Password(), QStringLiteral("secret"));
    EXPECT_EQ(props.DBPath(), QStringLiteral("/opt/orvan/DB/"));

    WriteIni(QStringLiteral("Default/DBPath"), QStringLiteral("/var/lib/orvan/"));
    props.LoadDefaults();
    EXPECT_EQ(props.DBPath(), QStringLiteral("/var/lib/orvan/"));
}

TEST_F(SrvPropTest, LoadWithoutSvcPropGroupChangesNothing)
{
    WriteIni(QStringLiteral("Default/UserName"), QStringLiteral("x"));
    TSrvProperties props(StorePath());
    props.AddDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    props.Load();
    EXPECT_EQ(props.Count(), 1);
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
    TSrvProperties writer(StorePath());
    if (c.alreadyListed)
        writer.AddDatabase(QString::fromUtf8(c.name), QStringLiteral("other"), QStringLiteral("/o.gdb"));
    writer.Save();
    WriteIni(QStringLiteral("SvcProp/Demo/Name"), QString::fromUtf8(c.name));
    WriteIni(QStringLiteral("SvcProp/Demo/Host"), QString::fromUtf8(c.host));
    WriteIni(QStringLiteral("SvcProp/Demo/Path"), QString::fromUtf8(c.path));

    TSrvProperties props(StorePath());
    props.Load();
    EXPECT_EQ(props.Count(), c.expectedCount);
    if (c.expectedCount == 1 && !c.alreadyListed) {
        EXPECT_EQ(TSrvProperties::ConnectionString(props.Items(0)),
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
    TSrvProperties props(StorePath());
    props.SetUserName(QStringLiteral("kept"));
    props.AddDatabase(QStringLiteral("kept"), QString(), QStringLiteral("/k.gdb"));
    EXPECT_THROW(props.LoadFromBytes(GetParam().bytes), TOvError);
    EXPECT_EQ(props.UserName(), QStringLiteral("kept"));
    ASSERT_EQ(props.Count(), 1);
    EXPECT_EQ(props.Items(0).Name, QStringLiteral("kept"));
}

const QByteArray kHead = Str("DATA") + Int(1) + Str("u") + Str("p") + Str("/f/");
const QByteArray kEntry = Str("{ID}") + Str("n") + Str("h") + Str("/p");

INSTANTIATE_TEST_SUITE_P(
    Cases, SrvPropMalformedTest,
    ::testing::Values(MalformedCase{"threeBytes", QByteArray("\x04\0\0", 3)},
                      MalformedCase{"negativeLength", Int(-1) + QByteArray("DATA")},
                      MalformedCase{"lengthPastEnd", Int(5) + QByteArray("DATA")},
                      MalformedCase{"hugeLength", Int(0x7fffffff) + QByteArray("DATA")},
                      MalformedCase{"noVersion", Str("DATA")}, MalformedCase{"noCount", kHead},
                      MalformedCase{"negativeCount", kHead + Int(-3)},
                      MalformedCase{"countPastEnd", kHead + Int(2) + kEntry},
                      MalformedCase{"hugeCount", kHead + Int(0x7fffffff) + kEntry},
                      MalformedCase{"entryCutShort", kHead + Int(1) + kEntry.left(kEntry.size() - 1)},
                      MalformedCase{"noneAnswer", Str("NONE")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TArchTest, IntegersAreLittleEndianAndSigned)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TArch arch(&buffer);
    arch.WriteInteger(-2);
    arch.WriteInteger(0x01020304);
    arch.WriteString(QString());
    EXPECT_EQ(bytes, QByteArray("\xfe\xff\xff\xff\x04\x03\x02\x01\0\0\0\0", 12));
    buffer.seek(0);
    EXPECT_EQ(arch.ReadInteger(), -2);
    EXPECT_EQ(arch.ReadInteger(), 0x01020304);
    EXPECT_EQ(arch.ReadString(), QString());
    EXPECT_THROW(arch.ReadInteger(), TOvError);
}
