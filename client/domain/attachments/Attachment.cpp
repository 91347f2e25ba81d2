#include "domain/attachments/Attachment.h"

#include "data/dm_dm_u.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString FillText = QStringLiteral("You need to fill '%1'");
const QString TypeCaption = QStringLiteral("Type");
const QString UrlCaption = QStringLiteral("URL");
const QString NoFileText = QStringLiteral("File doesn't exist.");
const QString TooBigText = QStringLiteral("The size of file(%1) is bigger than %2 MB");
} // namespace

void TAttachment::touch()
{
    if (m_state == StateUnchanged)
        m_state = StateChanged;
}

void TAttachment::setKindFlag(quint8 flag)
{
    m_kindFlag = flag == KindFile ? KindFile : KindLink;
    touch();
}

void TAttachment::setName(const QString &name)
{
    m_name = name;
    touch();
}

void TAttachment::setId(qint64 id)
{
    m_id = id;
    touch();
}

void TAttachment::setNote(const QString &note)
{
    m_note = note;
    touch();
}

QString TAttachment::displayName() const
{
    if (!isFile())
        return m_name;
    // Stored names may come from other systems with either separator.
    const qsizetype slash =
        std::max(m_name.lastIndexOf(QLatin1Char('/')), m_name.lastIndexOf(QLatin1Char('\\')));
    return m_name.mid(slash + 1);
}

TAttachment *TAttachmentList::insert(int position)
{
    const int at = std::clamp(position, 0, count());
    auto it = m_items.insert(m_items.begin() + at, std::make_unique<TAttachment>());
    return it->get();
}

TAttachment *TAttachmentList::append()
{
    return insert(count());
}

int TAttachmentList::visibleCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const auto &a) { return a->state() != TAttachment::StateDeleted; }));
}

TAttachment *TAttachmentList::at(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return m_items[size_t(position)].get();
}

TAttachment *TAttachmentList::visible(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto &a : m_items) {
        if (a->state() == TAttachment::StateDeleted)
            continue;
        if (n-- == 0)
            return a.get();
    }
    return nullptr;
}

int TAttachmentList::visibleIndexOf(const TAttachment *attachment) const
{
    int visible = 0;
    for (const auto &a : m_items) {
        if (a->state() == TAttachment::StateDeleted) {
            if (a.get() == attachment)
                return -1;
            continue;
        }
        if (a.get() == attachment)
            return visible;
        ++visible;
    }
    return -1;
}

int TAttachmentList::indexOf(const TAttachment *attachment) const
{
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].get() == attachment)
            return i;
    return -1;
}

void TAttachmentList::deleteAt(int position)
{
    TAttachment *a = at(position);
    if (!a)
        return;
    if (a->state() == TAttachment::StateNew)
        m_items.erase(m_items.begin() + position);
    else
        a->markDeleted();
}

bool TAttachmentList::checkFiles() const
{
    return std::none_of(m_items.begin(), m_items.end(), [](const auto &a) {
        return a->state() == TAttachment::StateNew && a->isFile() && !QFileInfo(a->name()).isFile();
    });
}

TAttachmentDataObject::TCheck TAttachmentDataObject::check(int maxFileMb, bool typeAndUrlLocked) const
{
    if (typeAndUrlLocked)
        return {};
    if (type != TypeLink && type != TypeFile)
        return {false, FillText.arg(TypeCaption), TField::Type};
    if (url.trimmed().isEmpty())
        return {false, FillText.arg(UrlCaption), TField::Url};
    if (type == TypeFile) {
        const QFileInfo info(url);
        if (!info.isFile())
            return {false, NoFileText, TField::Url};
        if (info.size() > qint64(maxFileMb) * Tdm_db::MegaByte)
            return {false, TooBigText.arg(info.fileName(), QString::number(maxFileMb)), TField::Url};
    }
    return {};
}
