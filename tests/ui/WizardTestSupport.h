#pragma once

// The database wizard opened on a folder of its own, with scripted dialogs and a daemon that
// answers as a test needs.

#include "tests/ui/StartupTestSupport.h"

#include "data/PasswordHash.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/login/DataBaseWizard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace startuptest {

inline QString rootTaskName(const QString &path)
{
    TFbDatabase db;
    db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
              QString::fromLatin1(TOvTestDatabase::Password));
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QString name =
        TFbQuery::scalar(
            tr, QStringLiteral("select name from tasks where id = (select id_root from GET_ROOTTASK_ID)"))
            .toString();
    tr.commit();
    return name;
}

class TWizardFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Options with the given discovery port and search candidates.
    TFrmDataBaseWizard::TOptions options(quint16 port, const QStringList &candidates = {}) const
    {
        TFrmDataBaseWizard::TOptions o;
        o.discoveryPort = port;
        o.candidateHosts = [candidates](const std::atomic<bool> &) { return candidates; };
        o.localDatabase = path(QStringLiteral("DataBase/db.gdb"));
        o.localUser = QString::fromLatin1(TOvTestDatabase::User);
        o.localPassword = QString::fromLatin1(TOvTestDatabase::Password);
        o.adminPasswordHash = passwordHash(QStringLiteral("admin"));
        o.chooseLocalFile = [this](QWidget *, const QString &) { return m_nextFile; };
        o.probeTimeoutMs = 3000;
        return o;
    }

    TFrmDataBaseWizard &open(const QString &host, bool remember, TFrmDataBaseWizard::TOptions o)
    {
        m_wizard = std::make_unique<TFrmDataBaseWizard>(host, remember, m_dialogs, std::move(o));
        m_wizard->show();
        EXPECT_TRUE(WaitUntil([this] { return m_wizard->isReady(); }));
        return *m_wizard;
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = m_wizard->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void type(const char *name, const QString &text) { child<QLineEdit>(name)->setText(text); }

    // Clicks OK and waits until the work it started is over.
    void clickOk()
    {
        child<QPushButton>("btnOk")->click();
        EXPECT_TRUE(WaitUntil([this] { return m_wizard->isReady(); }));
    }

    // A daemon whose store has the account parts and databases asked for.
    std::unique_ptr<TTestBeacon> beacon(bool user, bool password, bool folder, const QStringList &databases)
    {
        const QString mainFile = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("main.gdb"));
        return std::make_unique<TTestBeacon>([&](TSrvProperties &props) {
            props.setUserName(user ? QString::fromLatin1(TOvTestDatabase::User) : QString());
            props.setPassword(password ? QString::fromLatin1(TOvTestDatabase::Password) : QString());
            props.setDBPath(folder ? m_dir.path() + QLatin1Char('/') : QString());
            for (const QString &name : databases) {
                if (name == QLatin1String("Main"))
                    props.addDatabase(name, QString(), mainFile);
                else if (name == QLatin1String("Missing"))
                    props.addDatabase(name, QString(), path(QStringLiteral("nowhere/missing.gdb")));
                else
                    props.addDatabase(name, QStringLiteral("server"), QStringLiteral("/srv/db/") + name);
            }
        });
    }

    QTemporaryDir m_dir;
    TRecordingDialogs m_dialogs;
    std::unique_ptr<TFrmDataBaseWizard> m_wizard;
    QString m_nextFile;
};
} // namespace startuptest
