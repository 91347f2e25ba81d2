#include "domain/attachments/Attachment.h"
#include "domain/attachments/AttachmentListDataSource.h"
#include "domain/attachments/OvFileIcon.h"
#include "tests/support/OvGTest.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
using TState = TAttachment::TState;

QString makeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(size, 'x'));
    return path;
}
} // namespace

TEST(Attachment, ANewOneIsANewLinkWithoutId)
{
    const TAttachment a;
    EXPECT_EQ(a.kindFlag(), TAttachment::KindLink);
    EXPECT_EQ(a.storedKind(), 1);
    EXPECT_TRUE(a.name().isEmpty());
    EXPECT_EQ(a.id(), -1);
    EXPECT_EQ(a.state(), TAttachment::StateNew);
    EXPECT_TRUE(a.icon().isEmpty());
}

TEST(Attachment, SettersMarkOnlyUnchangedEntriesChanged)
{
    const std::function<void(TAttachment &)> setters[] = {
        [](TAttachment &a) { a.setName(QStringLiteral("x")); },
        [](TAttachment &a) { a.setNote(QStringLiteral("x")); },
        [](TAttachment &a) { a.setId(7); },
        [](TAttachment &a) { a.setKindFlag(TAttachment::KindFile); },
    };
    struct Case
    {
        TState from, to;
    } cases[] = {
        {TAttachment::StateUnchanged, TAttachment::StateChanged},
        {TAttachment::StateNew, TAttachment::StateNew},
        {TAttachment::StateChanged, TAttachment::StateChanged},
        {TAttachment::StateDeleted, TAttachment::StateDeleted},
    };
    for (const Case &c : cases) {
        for (size_t s = 0; s < std::size(setters); ++s) {
            TAttachment a;
            a.setState(c.from);
            setters[s](a);
            EXPECT_EQ(a.state(), c.to) << "state " << int(c.from) << ", setter " << s;
        }
    }
    TAttachment loaded;
    loaded.setState(TAttachment::StateUnchanged);
    loaded.setIcon("icon");
    EXPECT_EQ(loaded.state(), TAttachment::StateUnchanged);
    loaded.markDeleted();
    EXPECT_EQ(loaded.state(), TAttachment::StateDeleted);
}

TEST(Attachment, DisplayNames)
{
    struct Case
    {
        quint8 kind;
        const char *name, *shown;
    } cases[] = {
        {TAttachment::KindFile, "/home/ann/plans/report.pdf", "report.pdf"},
        {TAttachment::KindFile, "C:\\Docs\\old.doc", "old.doc"},
        {TAttachment::KindFile, "stored.txt", "stored.txt"},
        {TAttachment::KindLink, "https://example.org/a/b", "https://example.org/a/b"},
        {TAttachment::KindLink, "/srv/share/file.txt", "/srv/share/file.txt"},
    };
    for (const Case &c : cases) {
        TAttachment a;
        a.setKindFlag(c.kind);
        a.setName(QString::fromUtf8(c.name));
        EXPECT_EQ(a.displayName(), QString::fromUtf8(c.shown)) << c.name;
    }
}

TEST(AttachmentList, InsertPositionsAndVisibleEntries)
{
    TAttachmentList list;
    list.append()->setName(QStringLiteral("b"));
    list.insert(-5)->setName(QStringLiteral("a"));
    list.insert(99)->setName(QStringLiteral("d"));
    list.insert(2)->setName(QStringLiteral("c"));
    ASSERT_EQ(list.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.at(i)->name(), QString(QLatin1Char(char('a' + i))));
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);

    // b is stored: deleting it only marks it; c is new: it goes.
    list.at(1)->setState(TAttachment::StateUnchanged);
    TAttachment *b = list.at(1);
    list.deleteAt(1);
    list.deleteAt(2);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(b->state(), TAttachment::StateDeleted);
    EXPECT_EQ(list.visibleCount(), 2);
    EXPECT_EQ(list.visible(0)->name(), QStringLiteral("a"));
    EXPECT_EQ(list.visible(1)->name(), QStringLiteral("d"));
    EXPECT_EQ(list.visible(2), nullptr);
    EXPECT_EQ(list.visibleIndexOf(b), -1);
    EXPECT_EQ(list.visibleIndexOf(list.at(2)), 1);
    const TAttachment foreign;
    EXPECT_EQ(list.visibleIndexOf(&foreign), -1);
    list.deleteAt(17); // nothing there
    EXPECT_EQ(list.count(), 3);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(AttachmentList, FileCheckLooksOnlyAtNewFiles)
{
    QTemporaryDir dir;
    const QString there = makeFile(dir, QStringLiteral("there.txt"), 1);
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    struct Case
    {
        quint8 kind;
        TState state;
        QString name;
        bool ok;
    } cases[] = {
        {TAttachment::KindFile, TAttachment::StateNew, there, true},
        {TAttachment::KindFile, TAttachment::StateNew, gone, false},
        {TAttachment::KindFile, TAttachment::StateNew, dir.path(), false}, // a folder is no file
        {TAttachment::KindFile, TAttachment::StateChanged, gone, true},    // stored already
        {TAttachment::KindFile, TAttachment::StateUnchanged, gone, true},
        {TAttachment::KindLink, TAttachment::StateNew, gone, true},
    };
    for (const Case &c : cases) {
        TAttachmentList list;
        list.append()->setName(there);
        TAttachment *a = list.append();
        a->setKindFlag(c.kind);
        a->setName(c.name);
        a->setState(c.state);
        EXPECT_EQ(list.checkFiles(), c.ok) << c.name.toStdString() << " state " << int(c.state);
    }
}

TEST(AttachmentDataObject, DialogChecksInOrder)
{
    QTemporaryDir dir;
    const qint64 limit = 1048576;
    const QString exact = makeFile(dir, QStringLiteral("exact.bin"), limit);
    const QString over = makeFile(dir, QStringLiteral("over.bin"), limit + 1);
    // A file name is shown as it is, even when it looks like a placeholder of the message.
    const QString percent = makeFile(dir, QStringLiteral("report %2 %1.bin"), limit + 1);
    using F = TAttachmentDataObject::TField;
    struct Case
    {
        int type;
        QString url;
        bool locked;
        const char *message;
        F field;
    } cases[] = {
        {TAttachmentDataObject::TypeNone, QString(), false, "You need to fill 'Type'", F::Type},
        {TAttachmentDataObject::TypeLink, QStringLiteral("  "), false, "You need to fill 'URL'", F::Url},
        {TAttachmentDataObject::TypeFile, QString(), false, "You need to fill 'URL'", F::Url},
        {TAttachmentDataObject::TypeFile, dir.filePath(QStringLiteral("none")), false, "File doesn't exist.",
         F::Url},
        {TAttachmentDataObject::TypeFile, over, false, "The size of file(over.bin) is bigger than 1 MB",
         F::Url},
        {TAttachmentDataObject::TypeFile, percent, false,
         "The size of file(report %2 %1.bin) is bigger than 1 MB", F::Url},
        {TAttachmentDataObject::TypeFile, exact, false, "", F::None},
        {TAttachmentDataObject::TypeLink, QStringLiteral("https://example.org"), false, "", F::None},
        {TAttachmentDataObject::TypeLink, dir.filePath(QStringLiteral("none")), false, "", F::None},
        {TAttachmentDataObject::TypeFile, over, true, "", F::None}, // a stored file: only the remark counts
    };
    for (const Case &c : cases) {
        TAttachmentDataObject values;
        values.type = c.type;
        values.url = c.url;
        const TAttachmentDataObject::TCheck check = values.check(1, c.locked);
        EXPECT_EQ(check.valid, *c.message == '\0') << c.url.toStdString();
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.url.toStdString();
        EXPECT_EQ(check.field, c.field) << c.url.toStdString();
    }
}

TEST(AttachmentListDataSource, ShowsAndEditsTheVisibleEntries)
{
    TAttachmentList list;
    TAttachment *file = list.append();
    file->setKindFlag(TAttachment::KindFile);
    file->setName(QStringLiteral("/tmp/a/plan.txt"));
    file->setId(11);
    file->setIcon("ico");
    file->setNote(QStringLiteral("first"));
    file->setState(TAttachment::StateUnchanged);
    TAttachment *gone = list.append();
    gone->setState(TAttachment::StateUnchanged);
    gone->markDeleted();
    TAttachment *link = list.append();
    link->setName(QStringLiteral("https://example.org/x"));

    TAttachmentListDataSource model(list);
    // Checks the model's contract after every change below; a breach aborts the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.data(model.index(0, 0)).toLongLong(), 11);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("plan.txt"));
    EXPECT_EQ(model.data(model.index(0, 2)).toInt(), 2);
    EXPECT_EQ(model.data(model.index(0, 3)).toByteArray(), QByteArray("ico"));
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("first"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("https://example.org/x"));
    EXPECT_EQ(model.data(model.index(1, 2)).toInt(), 1);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);

    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    EXPECT_TRUE(model.setData(model.index(0, 4), QStringLiteral("second")));
    EXPECT_EQ(file->note(), QStringLiteral("second"));
    EXPECT_EQ(file->state(), TAttachment::StateChanged);
    EXPECT_FALSE(model.setData(model.index(0, 3), QByteArray("other")));
    EXPECT_FALSE(model.setData(model.index(1, 2), 3)); // no such kind
    EXPECT_TRUE(model.setData(model.index(1, 2), 2));
    EXPECT_TRUE(link->isFile());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("x"));
    EXPECT_TRUE(model.setData(model.index(1, 0), 42));
    EXPECT_EQ(link->id(), 42);
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("/srv/y.txt")));
    EXPECT_EQ(link->name(), QStringLiteral("/srv/y.txt"));
    EXPECT_GE(changed, 4);

    const int row = model.appendRecord();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.attachmentAt(row), list.at(3));
    EXPECT_EQ(model.rowOf(list.at(3)), 2);

    // Deleting the stored file's row keeps it in the list for saving; the new row goes.
    model.deleteRecord(0);
    EXPECT_EQ(file->state(), TAttachment::StateDeleted);
    model.deleteRecord(1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(model.attachmentAt(0), link);
    EXPECT_EQ(model.attachmentAt(5), nullptr);
}

TEST(FileIcon, TypeNamesAndIconFileFormat)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, QStringLiteral("report.pdf"), 10);
    const QStringList names = TOvFileIcon::iconNames(pdf);
    EXPECT_EQ(names.value(0), QStringLiteral("application-pdf"))
        << names.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(names.last(), QStringLiteral("text-x-generic"));
    // Without a theme icon nothing is stored; with one it is a 16 x 16 .ico.
    const QString themeBefore = QIcon::themeName();
    const QStringList pathsBefore = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(pathsBefore + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const bool themed = QIcon::hasThemeIcon(QStringLiteral("text-x-generic"));
    const QByteArray bytes = TOvFileIcon::iconBytes(makeFile(dir, QStringLiteral("notes.txt"), 3));
    QIcon::setThemeName(themeBefore);
    QIcon::setThemeSearchPaths(pathsBefore);
    EXPECT_EQ(!bytes.isEmpty(), themed);
    if (themed) {
        EXPECT_TRUE(bytes.startsWith(QByteArray("\0\0\1\0", 4)));
        EXPECT_EQ(QImage::fromData(bytes, "ico").size(), QSize(16, 16));
    }
}
