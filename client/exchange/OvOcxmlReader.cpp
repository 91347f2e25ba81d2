#include "exchange/OvOcxmlReader.h"

#include "shared/OvError.h"
#include "shared/OvText.h"

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <limits>

namespace {
// Column sizes of the import procedures, in bytes.
constexpr int NameBytes = 255;
constexpr int AddressBytes = 512;
constexpr int PhoneBytes = 32;

const QString RootName = QStringLiteral("OCXML");

QString shortForError(const QString &text)
{
    return ovAbbreviate(text, 60);
}

// Where a failure is: the kind of object and the line of its element.
QString place(const QString &what, const QDomElement &element)
{
    return QStringLiteral("%1 at line %2").arg(what).arg(element.lineNumber());
}

[[noreturn]] void fail(const QString &what, const QDomElement &element, const QString &problem)
{
    throw TOvError(place(what, element) + QStringLiteral(": ") + problem);
}

QString childText(const QDomElement &element, const QString &name)
{
    return element.firstChildElement(name).text();
}

QString guidOf(const QDomElement &element, const QString &name, const QString &what)
{
    const QString guid = childText(element, name);
    if (ovUtf8Length(guid) > TOvOcxmlReader::GuidBytes)
        fail(what, element,
             QStringLiteral("the GUID '%1' in %2 is longer than %3 characters")
                 .arg(shortForError(guid), name)
                 .arg(TOvOcxmlReader::GuidBytes));
    return guid;
}

// A whole number that the procedures take as SMALLINT; the fallback when missing or blank.
int smallIntOf(const QDomElement &element, const QString &name, int fallback, const QString &what)
{
    const QDomElement child = element.firstChildElement(name);
    const QString text = child.text().trimmed();
    if (child.isNull() || text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        fail(what, element, QStringLiteral("%1 '%2' is not a whole number").arg(name, shortForError(text)));
    return value;
}

double timeOf(const QDomElement &element, const QString &name)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(childText(element, name).trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Decodes one Base64 note element; an empty text for a missing one.
QByteArray noteOf(const QDomElement &element, const QString &name, const QString &what)
{
    QByteArray bytes;
    if (!TOvOcxmlReader::decodeBase64(childText(element, name), bytes))
        fail(what, element, QStringLiteral("%1 is not valid Base64").arg(name));
    return bytes;
}

void readCategories(const QDomElement &node, TOvOcxmlCategory &into)
{
    const QDomElement sub = node.firstChildElement(QStringLiteral("SubCategories"));
    into.hasSubCategories = !sub.isNull();
    if (sub.isNull())
        return;
    const QString what = QStringLiteral("Category");
    for (QDomElement c = sub.firstChildElement(what); !c.isNull(); c = c.nextSiblingElement(what)) {
        TOvOcxmlCategory category;
        category.guid = guidOf(c, QStringLiteral("id"), what);
        category.name = ovAbbreviateToBytes(childText(c, QStringLiteral("name")), NameBytes);
        readCategories(c, category);
        into.children.push_back(std::move(category));
    }
}

int percentOf(int position, int count)
{
    return count > 0 ? qRound(double(position) / count * 100) : 0;
}

TOvOcxmlTask readTask(const QDomElement &e)
{
    const QString what = QStringLiteral("Task");
    TOvOcxmlTask task;
    task.guid = guidOf(e, QStringLiteral("Id"), what);
    task.name = ovAbbreviateToBytes(childText(e, QStringLiteral("Name")), NameBytes);

    const int level = smallIntOf(e, QStringLiteral("Priority"), 2, what);
    task.priority = TOvOcxmlReader::priorityOfLevel(level);
    if (task.priority < 0)
        fail(what, e, QStringLiteral("the priority %1 is not a level from 0 to 5").arg(level));

    const QDomElement due = e.firstChildElement(QStringLiteral("DueDate"));
    const QString dueText = due.text().trimmed();
    if (!due.isNull() && !dueText.isEmpty()) {
        task.dueDate = TOvOcxmlReader::normalizeDateTime(dueText);
        if (task.dueDate.isEmpty())
            fail(what, e,
                 QStringLiteral("the due date '%1' is not a date and time of the form yyyy-mm-dd hh:mm:ss")
                     .arg(shortForError(dueText)));
    }

    task.categoryGuid = guidOf(e, QStringLiteral("CategoryId"), what);
    task.complete = smallIntOf(e, QStringLiteral("Complete"), 0, what);
    task.status = smallIntOf(e, QStringLiteral("Status"), -1, what);

    const QDomElement url = e.firstChildElement(QStringLiteral("URL"));
    task.hasUrl = !url.isNull();
    task.url = url.text().trimmed();
    if (ovUtf8Length(task.url) > TOvOcxmlReader::UrlBytes)
        fail(what, e, QStringLiteral("the URL is longer than %1 bytes").arg(TOvOcxmlReader::UrlBytes));

    task.estimatedTime = timeOf(e, QStringLiteral("EstimatedTime"));
    task.actualTime = timeOf(e, QStringLiteral("ActualTime"));

    // Both notes must decode; a rich text without a plain one is dropped.
    const QByteArray plain = noteOf(e, QStringLiteral("NotePlainText"), what);
    const QByteArray rtf = noteOf(e, QStringLiteral("NoteRTFText"), what);
    task.notePlain = TOvOcxmlReader::decodeNoteText(plain).trimmed();
    if (!task.notePlain.isEmpty())
        task.noteRtf = rtf;
    return task;
}

TOvOcxmlResource readResource(const QDomElement &e)
{
    const QString what = QStringLiteral("Resource");
    TOvOcxmlResource r;
    r.guid = guidOf(e, QStringLiteral("id"), what);
    r.name = ovAbbreviateToBytes(childText(e, QStringLiteral("name")), NameBytes);
    r.email = ovAbbreviateToBytes(childText(e, QStringLiteral("EMail")), NameBytes);
    r.address = ovAbbreviateToBytes(childText(e, QStringLiteral("Address")), AddressBytes);
    r.department = ovAbbreviateToBytes(childText(e, QStringLiteral("Department")), NameBytes);
    r.jobTitle = ovAbbreviateToBytes(childText(e, QStringLiteral("Jobtitle")), NameBytes);
    r.phone = ovAbbreviateToBytes(childText(e, QStringLiteral("Phone")), PhoneBytes);
    return r;
}

// Walks the child nodes of a list element: fn(element, percent) for each one named name.
template <typename Fn> void forEachListed(const QDomElement &list, const QString &name, Fn fn)
{
    const QDomNodeList nodes = list.childNodes();
    const int count = nodes.count();
    for (int i = 0; i < count; ++i) {
        const QDomElement e = nodes.at(i).toElement();
        if (!e.isNull() && e.tagName() == name)
            fn(e, percentOf(i, count));
    }
}

void appendCp1252(const QByteArray &bytes, QString &out)
{
    // Windows-1252 differs from Latin-1 in 0x80..0x9F; its holes stay C1 controls.
    static constexpr std::array<char16_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.reserve(out.size() + bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
}
} // namespace

int TOvOcxmlCategory::treeSize() const
{
    int size = 1;
    for (const TOvOcxmlCategory &c : children)
        size += c.treeSize();
    return size;
}

int TOvOcxmlReader::priorityOfLevel(int level)
{
    static constexpr std::array<int, 6> priorities = {100, 300, 500, 700, 900, 1000};
    return level >= 0 && level < int(priorities.size()) ? priorities[size_t(level)] : -1;
}

QString TOvOcxmlReader::normalizeDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QString timePart = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    const QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-M-d"));
    if (!date.isValid() || date.year() < 1)
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:m"));
        if (!time.isValid())
            return {};
    }
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

bool TOvOcxmlReader::decodeBase64(const QString &text, QByteArray &out)
{
    out.clear();
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.isSpace())
            continue;
        if (ch.unicode() > 0x7F)
            return false;
        compact.append(char(ch.unicode()));
    }
    if (compact.isEmpty())
        return true;
    const qsizetype rest = compact.size() % 4;
    if (rest == 1)
        return false;
    if (rest != 0 && !compact.endsWith('='))
        compact.append(4 - rest, '=');
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::Base64Encoding |
                                                               QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return false;
    out = std::move(decoded.decoded);
    return true;
}

QString TOvOcxmlReader::decodeNoteText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    appendCp1252(bytes, text);
    return text;
}

void TOvOcxmlReader::parse(const QByteArray &bytes, QDomDocument &doc)
{
    doc.clear();
    if (bytes.trimmed().isEmpty())
        throw TOvError(QStringLiteral("The file is empty."));
    // A streaming pass first: a document of absurd depth is refused before it is built.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool first = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (first && reader.name() != RootName)
                throw TOvError(
                    QStringLiteral("The file is not a checklist file: its root element is '%1', not '%2'.")
                        .arg(shortForError(reader.name().toString()), RootName));
            first = false;
            if (++depth > MaxElementDepth)
                throw TOvError(QStringLiteral("The file nests elements deeper than %1 levels (line %2).")
                                   .arg(MaxElementDepth)
                                   .arg(reader.lineNumber()));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError())
        throw TOvError(QStringLiteral("The file is not well-formed XML: %1 (line %2, column %3).")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber()));
    if (first)
        throw TOvError(QStringLiteral("The file holds no XML element."));

    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        throw TOvError(QStringLiteral("The file is not well-formed XML: %1 (line %2, column %3).")
                           .arg(message)
                           .arg(line)
                           .arg(column));
}

TOvOcxmlContent TOvOcxmlReader::read(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != RootName)
        throw TOvError(
            QStringLiteral("The file is not a checklist file: its root element is not '%1'.").arg(RootName));
    const QDomElement body = root.firstChildElement(QStringLiteral("Body"));
    if (body.isNull())
        throw TOvError(QStringLiteral("The checklist file has no Body element."));

    TOvOcxmlContent content;
    const QDomElement categoryManager = body.firstChildElement(QStringLiteral("CategoryManager"));
    const QDomElement categoryRoot = categoryManager.firstChildElement(QStringLiteral("CategoryRoot"));
    if (!categoryRoot.isNull()) {
        content.hasCategoryRoot = true;
        readCategories(categoryRoot, content.categoryRoot);
    }

    const QDomElement tasks =
        body.firstChildElement(QStringLiteral("TaskManager")).firstChildElement(QStringLiteral("Tasks"));
    content.hasTasks = !tasks.isNull();
    content.tasksHaveChildren = tasks.hasChildNodes();
    forEachListed(tasks, QStringLiteral("Task"), [&](const QDomElement &e, int percent) {
        content.tasks.push_back(readTask(e));
        content.tasks.back().percent = percent;
    });

    const QDomElement resources = body.firstChildElement(QStringLiteral("ResourceManager"))
                                      .firstChildElement(QStringLiteral("Resources"));
    content.hasResources = !resources.isNull();
    forEachListed(resources, QStringLiteral("Resource"), [&](const QDomElement &e, int percent) {
        content.resources.push_back(readResource(e));
        content.resources.back().percent = percent;
    });

    const QDomElement assignments = body.firstChildElement(QStringLiteral("AssignmentManager"))
                                        .firstChildElement(QStringLiteral("Assignments"));
    content.hasAssignments = !assignments.isNull();
    const QString what = QStringLiteral("Assignment");
    forEachListed(assignments, what, [&](const QDomElement &e, int percent) {
        TOvOcxmlAssignment a;
        a.resourceGuid = guidOf(e, QStringLiteral("ResourceId"), what);
        a.taskGuid = guidOf(e, QStringLiteral("TaskId"), what);
        a.percent = percent;
        content.assignments.push_back(std::move(a));
    });
    return content;
}
