#pragma once

#include "domain/settings/OvAppFolders.h"
#include "domain/settings/OvSecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A private set of folders for one test: program, data home, config home and share folder.
class TSettingsTestEnv
{
public:
    TSettingsTestEnv()
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir().mkpath(path(QStringLiteral("opt/bin")));
    }

    // Owner, group and others, as file permissions report them.
    static constexpr QFileDevice::Permissions AccessBits = QFileDevice::Permissions(0x7077);

    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }

    TOvAppFolders::TEnvironment environment(bool debugger = false) const
    {
        TOvAppFolders::TEnvironment env;
        env.programFile = path(QStringLiteral("opt/bin/orvanplan"));
        env.dataHome = path(QStringLiteral("data"));
        env.configHome = path(QStringLiteral("config"));
        env.shareFolder = path(QStringLiteral("opt/share/orvanplan"));
        env.debuggerAttached = debugger;
        return env;
    }

    TOvAppFolders folders(bool debugger = false) const { return TOvAppFolders(environment(debugger)); }

    QString settingsFolder() const { return path(QStringLiteral("data/Orvan Planner Professional/")); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("orvanplan.ini"); }

    static void writeFile(const QString &fileName, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// A keyring in memory that can be switched off or made to fail.
class TFakeSecretStore : public TOvSecretStore
{
public:
    struct TState
    {
        bool available = true;
        bool failReads = false;
        bool failWrites = false;
        int writes = 0;
        QHash<QString, QString> secrets;
    };

    explicit TFakeSecretStore(TState *state) : m_state(state) {}

    bool isAvailable() override { return m_state->available; }
    std::optional<QString> read(const QString &key) override
    {
        if (!m_state->available)
            return std::nullopt;
        if (m_state->failReads) {
            m_state->available = false; // as the keyring store does after a failure
            return std::nullopt;
        }
        const auto it = m_state->secrets.constFind(key);
        return it == m_state->secrets.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    bool write(const QString &key, const QString &secret) override
    {
        if (!m_state->available || m_state->failWrites)
            return false;
        ++m_state->writes;
        m_state->secrets.insert(key, secret);
        return true;
    }
    bool remove(const QString &key) override
    {
        if (!m_state->available)
            return false;
        m_state->secrets.remove(key);
        return true;
    }

private:
    TState *m_state;
};
