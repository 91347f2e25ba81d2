#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QDomDocument;
class QDomElement;

// The contents of a checklist (OCXML) file, checked and converted to what the import procedures
// take: texts shortened to their columns, priorities mapped, dates normalised, notes decoded.

struct TOvOcxmlCategory
{
    QString guid;
    QString name;
    bool hasSubCategories = false;
    std::vector<TOvOcxmlCategory> children;

    // This category and everything below it.
    int treeSize() const;
};

struct TOvOcxmlTask
{
    QString guid;
    QString name;
    int priority = 500;
    QString dueDate; // "yyyy-MM-dd HH:mm:ss", empty for none
    QString categoryGuid;
    int complete = 0;
    int status = -1;
    bool hasUrl = false;
    QString url;
    double estimatedTime = 0;
    double actualTime = 0;
    QString notePlain;  // empty: no note at all
    QByteArray noteRtf; // empty: no rich text
    int percent = 0;    // progress when this task is reached
};

struct TOvOcxmlResource
{
    QString guid;
    QString name;
    QString email;
    QString address;
    QString department;
    QString jobTitle;
    QString phone;
    int percent = 0;
};

struct TOvOcxmlAssignment
{
    QString resourceGuid;
    QString taskGuid;
    int percent = 0;
};

struct TOvOcxmlContent
{
    // CategoryManager/CategoryRoot; its children are the top-level categories.
    bool hasCategoryRoot = false;
    TOvOcxmlCategory categoryRoot;
    // TaskManager/Tasks and whether it has any child node.
    bool hasTasks = false;
    bool tasksHaveChildren = false;
    std::vector<TOvOcxmlTask> tasks;
    bool hasResources = false;
    std::vector<TOvOcxmlResource> resources;
    bool hasAssignments = false;
    std::vector<TOvOcxmlAssignment> assignments;

    int categoryCount() const { return hasCategoryRoot ? categoryRoot.treeSize() - 1 : 0; }
};

// Reads a checklist file. Files come from elsewhere: everything is checked before anything is
// written, and every failure is a TOvError whose message says what is wrong and where.
class TOvOcxmlReader
{
public:
    // Deeper files are refused before a document is built (the category tree is walked
    // recursively, and every level adds a row per item to the tree's ancestor table).
    static constexpr int MaxElementDepth = 256;
    static constexpr int GuidBytes = 40;
    static constexpr int UrlBytes = 1024;

    // Parses the bytes into doc: well-formed XML, nesting within the limit, root OCXML.
    static void parse(const QByteArray &bytes, QDomDocument &doc);
    // Converts a parsed document.
    static TOvOcxmlContent read(const QDomDocument &doc);

    // The stored priority of a checklist level 0..5; -1 for any other level.
    static int priorityOfLevel(int level);
    // "yyyy-mm-dd hh:mm:ss" (one-digit parts and a missing time or seconds allowed) as
    // "yyyy-MM-dd HH:mm:ss"; empty when the text is no such date.
    static QString normalizeDateTime(const QString &text);
    // MIME Base64 (line breaks and blanks allowed, padding optional); false when it does not
    // decode.
    static bool decodeBase64(const QString &text, QByteArray &out);
    // Decoded note bytes as text: UTF-8 or UTF-16 with a byte order mark, UTF-8, else
    // Windows-1252.
    static QString decodeNoteText(const QByteArray &bytes);
};
