#include "domain/settings/Settings.h"

#include "shared/OvError.h"
#include "tests/domain/SettingsTestEnv.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct TRoundTripCase
{
    const char *name;
    QVariant value;
    QString text;
};

// What each value type is written as, and that reading it back by the same type gives it again.
TEST(SettingsTest, ValuesAreWrittenInTheirTextFormAndReadBack)
{
    const TRoundTripCase cases[] = {
        {"int", QVariant(22), QStringLiteral("22")},
        {"negative int", QVariant(-1), QStringLiteral("-1")},
        {"int64", QVariant(qint64(9000000000LL)), QStringLiteral("9000000000")},
        {"unsigned", QVariant(4294967295U), QStringLiteral("4294967295")},
        {"double", QVariant(0.1), QStringLiteral("0.1")},
        {"negative double", QVariant(-2.5), QStringLiteral("-2.5")},
        {"large double", QVariant(1234567.25), QStringLiteral("1234567.25")},
        {"true", QVariant(true), QStringLiteral("Y")},
        {"false", QVariant(false), QStringLiteral("N")},
        {"date", QVariant(QDate(2024, 3, 5)), QString::number(QDate(1, 1, 1).daysTo(QDate(2024, 3, 5)))},
        {"first day", QVariant(QDate(1, 1, 1)), QStringLiteral("0")},
        {"text", QVariant(QStringLiteral("host:/data/db.gdb")), QStringLiteral("host:/data/db.gdb")},
        {"empty text", QVariant(QString()), QString()},
        {"text with equals sign", QVariant(QStringLiteral("a=b")), QStringLiteral("a=b")},
        {"blanks at the ends", QVariant(QStringLiteral("  pass ")), QStringLiteral("  pass ")},
        {"quoted text", QVariant(QStringLiteral("\"x\"")), QStringLiteral("\"x\"")},
        {"unicode", QVariant(QStringLiteral("Ünïcødé ✓")), QStringLiteral("Ünïcødé ✓")},
    };
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("values.ini"));
    {
        TSettings settings(fileName);
        for (const TRoundTripCase &c : cases) {
            EXPECT_EQ(TSettings::encodeValue(c.value), c.text) << c.name;
            EXPECT_TRUE(settings.writeValue(QStringLiteral("S"), QString::fromLatin1(c.name), c.value))
                << c.name;
        }
        settings.save();
    }
    const TSettings reread(fileName);
    for (const TRoundTripCase &c : cases) {
        const QString key = QString::fromLatin1(c.name);
        const QVariant typeOnly(c.value.metaType()); // the default only carries the type
        const QVariant read = reread.readValue(QStringLiteral("S"), key, typeOnly);
        EXPECT_EQ(read.typeId(), c.value.typeId()) << c.name;
        EXPECT_EQ(read.toString(), c.value.toString()) << c.name;
        EXPECT_EQ(reread.readString(QStringLiteral("S"), key), c.text) << c.name;
    }
}

struct TDecodeCase
{
    const char *name;
    QString text;
    QVariant defaultValue;
    QVariant expected; // null QVariant: unset
};

TEST(SettingsTest, StoredTextIsReadByTheTypeOfTheDefault)
{
    const TDecodeCase cases[] = {
        {"lower-case y is false", QStringLiteral("y"), false, false},
        {"Y is true", QStringLiteral("Y"), false, true},
        {"any other text is false", QStringLiteral("yes"), true, false},
        {"decimal", QStringLiteral("60000"), 1, 60000},
        {"not a number", QStringLiteral("abc"), 1, QVariant()},
        {"hexadecimal is no decimal", QStringLiteral("0x10"), 1, QVariant()},
        {"too large for int", QStringLiteral("99999999999"), 1, QVariant()},
        {"fits 64 bits", QStringLiteral("99999999999"), qint64(1), qint64(99999999999LL)},
        {"negative for unsigned", QStringLiteral("-3"), 1U, QVariant()},
        {"point decimal", QStringLiteral("1.5"), 0.0, 1.5},
        {"comma is no decimal separator", QStringLiteral("1,5"), 0.0, QVariant()},
        {"thousands separator", QStringLiteral("1,000.5"), 0.0, QVariant()},
        {"day number", QStringLiteral("738950"), QDate(2000, 1, 1), QDate(1, 1, 1).addDays(738950)},
        {"no day number", QStringLiteral("monday"), QDate(2000, 1, 1), QVariant()},
        {"null default gives the text", QStringLiteral("12"), QVariant(), QStringLiteral("12")},
        {"unhandled type", QStringLiteral("abc"), QVariant(QByteArray("x")), QVariant()},
        {"unhandled list", QStringLiteral("a,b"), QVariant(QStringList{QStringLiteral("x")}), QVariant()},
    };
    for (const TDecodeCase &c : cases) {
        const QVariant read = TSettings::decodeValue(c.text, c.defaultValue);
        EXPECT_EQ(read.isValid(), c.expected.isValid()) << c.name;
        if (c.expected.isValid()) {
            EXPECT_EQ(read.typeId(), c.expected.typeId()) << c.name;
            EXPECT_EQ(read, c.expected) << c.name;
        }
    }
}

TEST(SettingsTest, MissingKeysSectionsAndFilesGiveTheDefault)
{
    TSettingsTestEnv env;
    const TSettings missingFile(env.path(QStringLiteral("none.ini")));
    EXPECT_EQ(
        missingFile.readValue(QStringLiteral("Database"), QStringLiteral("user"), QStringLiteral("sysdba")),
        QVariant(QStringLiteral("sysdba")));
    EXPECT_TRUE(missingFile.sections().isEmpty());

    TSettingsTestEnv::writeFile(env.path(QStringLiteral("a.ini")), "[General]\nRowHeight=30\n");
    const TSettings file(env.path(QStringLiteral("a.ini")));
    EXPECT_EQ(file.readInteger(QStringLiteral("General"), QStringLiteral("DTRoundType"), 1), 1);
    EXPECT_EQ(file.readInteger(QStringLiteral("Database"), QStringLiteral("LastUserID"), -1), -1);
    EXPECT_EQ(file.readInteger(QStringLiteral("General"), QStringLiteral("RowHeight"), 22), 30);
}

TEST(SettingsTest, GarbageLinesAreSkippedAndGoodLinesKept)
{
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("garbage.ini"));
    QByteArray content("\xEF\xBB\xBF" // byte order mark
                       "orphan=before any section\n"
                       "[Database\n" // broken header: its keys belong nowhere
                       "URL=lost\n"
                       "[database]\r\n" // names match without regard to case
                       "  User =  admin  \r\n"
                       "no equals sign here\n"
                       "=no key\n"
                       "; comment=ignored\n"
                       "user=second is ignored\n"
                       "\x01\x02\xFF\xFE binary\n"
                       "password=\"  spaced \"\n");
    TSettingsTestEnv::writeFile(fileName, content);
    const TSettings file(fileName);
    EXPECT_EQ(file.sections(), QStringList{QStringLiteral("database")});
    EXPECT_EQ(file.readString(QStringLiteral("Database"), QStringLiteral("user")), QStringLiteral("admin"));
    EXPECT_EQ(file.readString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")),
              QStringLiteral("  spaced "));
    EXPECT_FALSE(file.hasKey(QStringLiteral("Database"), QStringLiteral("URL")));
    EXPECT_FALSE(file.hasKey(QStringLiteral("Database"), QStringLiteral("orphan")));
    EXPECT_EQ(file.keys(QStringLiteral("Database")),
              (QStringList{QStringLiteral("User"), QStringLiteral("password")}));
}

TEST(SettingsTest, OversizedFileReadsAsEmpty)
{
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("big.ini"));
    QByteArray content("[General]\nRowHeight=30\n");
    content.append(QByteArray(TSettings::MaxFileSize, 'x'));
    TSettingsTestEnv::writeFile(fileName, content);
    TSettings file(fileName);
    EXPECT_FALSE(file.load());
    EXPECT_TRUE(file.sections().isEmpty());
}

TEST(SettingsTest, SaveWritesSectionsInOrderAndKeepsWhatItDidNotTouch)
{
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("keep.ini"));
    TSettingsTestEnv::writeFile(fileName, "[Other]\nx=1\n[General]\nRowHeight=30\nDTRoundType=2\n");
    TSettings file(fileName);
    file.writeValue(QStringLiteral("General"), QStringLiteral("rowheight"), 40);
    file.writeValue(QStringLiteral("General"), QStringLiteral("MinimizeToTray"), true);
    file.writeValue(QStringLiteral("TaskList"), QStringLiteral("OverdueTaskColor"), 4629503);
    file.save();
    EXPECT_EQ(TSettingsTestEnv::readFile(fileName), QByteArray("[Other]\nx=1\n\n"
                                                               "[General]\nRowHeight=40\nDTRoundType=2\n"
                                                               "MinimizeToTray=Y\n\n"
                                                               "[TaskList]\nOverdueTaskColor=4629503\n"));
}

TEST(SettingsTest, RemoveKeyAndSection)
{
    TSettingsTestEnv env;
    TSettings file(env.path(QStringLiteral("r.ini")));
    file.writeValue(QStringLiteral("A"), QStringLiteral("k1"), 1);
    file.writeValue(QStringLiteral("A"), QStringLiteral("k2"), 2);
    file.writeValue(QStringLiteral("B"), QStringLiteral("k"), 3);
    file.removeKey(QStringLiteral("a"), QStringLiteral("K1"));
    file.removeSection(QStringLiteral("b"));
    EXPECT_EQ(file.sections(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(file.keys(QStringLiteral("A")), QStringList{QStringLiteral("k2")});
}

TEST(SettingsTest, LineBreaksInATextCannotAddKeys)
{
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("inject.ini"));
    TSettings file(fileName);
    file.writeValue(QStringLiteral("Database"), QStringLiteral("user"),
                    QStringLiteral("bob\n[Database]\nURL=evil"));
    file.save();
    const TSettings reread(fileName);
    EXPECT_EQ(reread.keys(QStringLiteral("Database")), QStringList{QStringLiteral("user")});
    EXPECT_EQ(reread.sections(), QStringList{QStringLiteral("Database")});
}

TEST(SettingsTest, SaveLeavesOnlyTheNewFileReadableByTheUserAlone)
{
    TSettingsTestEnv env;
    const QString folder = env.path(QStringLiteral("new/sub"));
    const QString fileName = folder + QStringLiteral("/s.ini");
    TSettingsTestEnv::writeFile(fileName, "[A]\nold=1\n");
    QFile::setPermissions(fileName,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    TSettings file(fileName);
    file.writeValue(QStringLiteral("A"), QStringLiteral("new"), 2);
    file.save();
    EXPECT_EQ(QFileInfo(fileName).permissions() & TSettingsTestEnv::AccessBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("s.ini")});
    EXPECT_EQ(TSettingsTestEnv::readFile(fileName), QByteArray("[A]\nold=1\nnew=2\n"));
}

TEST(SettingsTest, SaveThatCannotWriteThrowsAndKeepsTheOldFile)
{
    TSettingsTestEnv env;
    // The folder of the file is taken by a plain file: nothing can be written there.
    TSettingsTestEnv::writeFile(env.path(QStringLiteral("blocked")), "not a folder");
    TSettings file(env.path(QStringLiteral("blocked/s.ini")));
    file.writeValue(QStringLiteral("A"), QStringLiteral("k"), 1);
    EXPECT_THROW(file.save(), TOvError);
    EXPECT_EQ(TSettingsTestEnv::readFile(env.path(QStringLiteral("blocked"))), QByteArray("not a folder"));

    // A file name that is a folder cannot be replaced either.
    QDir().mkpath(env.path(QStringLiteral("dir.ini")));
    TSettings onFolder(env.path(QStringLiteral("dir.ini")));
    onFolder.writeValue(QStringLiteral("A"), QStringLiteral("k"), 1);
    EXPECT_THROW(onFolder.save(), TOvError);
    EXPECT_TRUE(QFileInfo(env.path(QStringLiteral("dir.ini"))).isDir());
}

} // namespace
