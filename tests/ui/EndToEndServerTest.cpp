#include "tests/ui/EndToEndTestSupport.h"

#include "tests/support/OvTestDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

// The real client on a database of the test run's server, whose attachment the server drops.
class EndToEndServerTest : public TEndToEndFixture
{
protected:
    void SetUp() override
    {
        TEndToEndFixture::SetUp();
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        ASSERT_TRUE(m_databases.isValid());
        QFile::setPermissions(m_databases.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
        m_file = TOvTestDatabase::copyTemplate(m_databases.path(), QStringLiteral("shared.gdb"));
    }

    QString connection() const { return TOvTestServer::connection(m_file); }

    // Settings of a user who connects without the wizard and is remembered; the notifications
    // are checked every second, so the lost connection is met soon.
    void storeSettings()
    {
        TSettings file(settingsFolder() + QStringLiteral("orvanplan.ini"));
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), connection());
        file.writeValue(db, QStringLiteral("user"), TOvTestServer::user());
        file.writeValue(db, QStringLiteral("password"), TOvTestServer::password());
        file.writeValue(db, QStringLiteral("remember"), true);
        file.writeValue(db, QStringLiteral("LastUserID"), 2);
        file.writeValue(QStringLiteral("General"), QStringLiteral("CheckNotificationPeriod"), 1000);
        file.save();
    }

    void dropClientAttachments()
    {
        TFbDatabase db;
        db.attach(connection(), TOvTestServer::user(), TOvTestServer::password());
        TFbTransaction tr(db, TFbTransaction::writeParams());
        tr.start();
        TFbQuery query(tr);
        query.execute(
            QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        tr.commit();
    }

    QTemporaryDir m_databases;
    QString m_file;
};

TEST_F(EndToEndServerTest, ALostConnectionIsToldOnceAndEndsTheProgramWithItsSettingsAndLayout)
{
    storeSettings();
    const TRun result = run({QStringLiteral("wait FrmMain"), QStringLiteral("click * OK")},
                            QStringLiteral("wait FrmMain"), [this](QProcess &) { dropClientAttachments(); });
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("done: click * OK"))) << result.output.toStdString();
    EXPECT_EQ(result.output.count(QStringLiteral("Connection lost. Application will be closed!")), 1)
        << result.output.toStdString();
    const TSettings settings(settingsFolder() + QStringLiteral("orvanplan.ini"));
    EXPECT_EQ(settings.readString(QStringLiteral("Database"), QStringLiteral("URL")), connection());
    EXPECT_EQ(settings.readInteger(QStringLiteral("General"), QStringLiteral("CheckNotificationPeriod"), 0),
              1000);
    EXPECT_TRUE(QFileInfo::exists(settingsFolder() + QStringLiteral("Dsk/FrmMain.dsk")));
}

} // namespace
