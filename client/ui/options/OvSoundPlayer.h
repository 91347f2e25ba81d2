#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSoundEffect;

// Plays one sound file at a time, asynchronously. A file that is missing or that is no sound
// plays nothing; play() then answers false and lastError() says why, so that the caller decides
// whether to tell the user (the options dialog does, a reminder does not).
class TOvSoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TOvSoundPlayer(QObject *parent = nullptr);
    ~TOvSoundPlayer() override;

    // What is wrong with a file as a sound, without playing it; empty when it looks playable.
    static QString problemOf(const QString &fileName);
    // Starts the file; false when it does not exist or cannot be read as a sound.
    bool play(const QString &fileName);
    void stop();
    bool isPlaying() const;
    // The file last asked for.
    const QString &fileName() const { return m_fileName; }
    QString lastError() const { return m_error; }

    static QString missingFileText(const QString &fileName);
    static QString notASoundText(const QString &fileName);

    // The sounds built into the program (resource paths), for when the default files are gone.
    static QString builtInNotificationSound();
    static QString builtInReminderSound();
    // The file to play for a setting: the built-in sound when the setting names the default
    // file and that file is missing, else the file itself (a missing file of the user's own
    // choice stays missing, so that the options dialog can tell).
    static QString withBuiltIn(const QString &file, const QString &defaultFile, const QString &builtIn);

signals:
    // A file that was started turned out to be unplayable once it was loaded.
    void failed(const QString &message);

private:
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_fileName;
    QString m_error;
};
