#include "ui/options/OvSoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {
// The RIFF/WAVE header every file the player can decode starts with.
bool looksLikeWave(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}
} // namespace

TOvSoundPlayer::TOvSoundPlayer(QObject *parent) : QObject(parent)
{
}

TOvSoundPlayer::~TOvSoundPlayer() = default;

QString TOvSoundPlayer::missingFileText(const QString &fileName)
{
    return QStringLiteral("The sound file \"%1\" does not exist.").arg(fileName);
}

QString TOvSoundPlayer::notASoundText(const QString &fileName)
{
    return QStringLiteral("The file \"%1\" is not a sound that can be played.").arg(fileName);
}

QString TOvSoundPlayer::builtInNotificationSound()
{
    return QStringLiteral(":/sounds/notification.wav");
}

QString TOvSoundPlayer::builtInReminderSound()
{
    return QStringLiteral(":/sounds/reminder.wav");
}

QString TOvSoundPlayer::withBuiltIn(const QString &file, const QString &defaultFile, const QString &builtIn)
{
    if (!builtIn.isEmpty() && !defaultFile.isEmpty() && file == defaultFile && !QFileInfo(file).isFile())
        return builtIn;
    return file;
}

QString TOvSoundPlayer::problemOf(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return missingFileText(fileName);
    if (!looksLikeWave(fileName))
        return notASoundText(fileName);
    return {};
}

bool TOvSoundPlayer::play(const QString &fileName)
{
    stop();
    m_fileName = fileName;
    m_error = problemOf(fileName);
    if (!m_error.isEmpty())
        return false;
    const QFileInfo info(fileName);
    // A new effect per file: QSoundEffect keeps the decoded sound of its source.
    m_effect = std::make_unique<QSoundEffect>();
    QSoundEffect *effect = m_effect.get();
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error) {
            m_error = notASoundText(m_fileName);
            emit failed(m_error);
        }
    });
    // Sounds built into the program are resources.
    effect->setSource(fileName.startsWith(QLatin1String(":/"))
                          ? QUrl(QStringLiteral("qrc") + fileName)
                          : QUrl::fromLocalFile(info.absoluteFilePath()));
    effect->play();
    return true;
}

void TOvSoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}

bool TOvSoundPlayer::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}
