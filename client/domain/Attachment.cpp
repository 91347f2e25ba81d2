#include "Attachment.h"

#include "dm_dm_u.h"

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

void TAttachment::SetKindFlag(quint8 flag)
{
    m_kindFlag = flag == KindFile ? KindFile : KindLink;
    touch();
}

void TAttachment::SetName(const QString &name)
{
    m_name = name;
    touch();
}

void TAttachment::SetId(qint64 id)
{
    m_id = id;
    touch();
}

void TAttachment::SetNote(const QString &note)
{
    m_note = note;
    touch();
}

QString TAttachment::DisplayName() const
{
    if (!IsFile())
        return m_name;
    // Stored names may come from other systems with either separator.
    const qsizetype slash =
        std::max(m_name.lastIndexOf(QLatin1Char('/')), m_name.lastIndexOf(QLatin1Char('\\')));
    return m_name.mid(slash + 1);
}

TAttachment *TAttachmentList::Insert(int position)
{
    const int at = std::clamp(position, 0, Count());
    auto it = m_items.insert(m_items.begin() + at, std::make_unique<TAttachment>());
    return it->get();
}

TAttachment *TAttachmentList::Append()
{
    return Insert(Count());
}

int TAttachmentList::VisibleCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const auto &a) { return a->State() != TAttachment::StateDeleted; }));
}

TAttachment *TAttachmentList::At(int position) const
{
    if (position < 0 || position >= Count())
        return nullptr;
    return m_items[size_t(position)].get();
}

TAttachment *TAttachmentList::Visible(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto &a : m_items) {
        if (a->State() == TAttachment::StateDeleted)
            continue;
        if (n-- == 0)
            return a.get();
    }
    return nullptr;
}

int TAttachmentList::VisibleIndexOf(const TAttachment *attachment) const
{
    int visible = 0;
    for (const auto &a : m_items) {
        if (a->State() == TAttachment::StateDeleted) {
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

int TAttachmentList::IndexOf(const TAttachment *attachment) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].get() == attachment)
            return i;
    return -1;
}

void TAttachmentList::Delete(int position)
{
    TAttachment *a = At(position);
    if (!a)
        return;
    if (a->State() == TAttachment::StateNew)
        m_items.erase(m_items.begin() + position);
    else
        a->MarkDeleted();
}

bool TAttachmentList::CheckFiles() const
{
    return std::none_of(m_items.begin(), m_items.end(), [](const auto &a) {
        return a->State() == TAttachment::StateNew && a->IsFile() && !QFileInfo(a->Name()).isFile();
    });
}

TAttachmentDataObject::TCheck TAttachmentDataObject::Check(int maxFileMb, bool typeAndUrlLocked) const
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
