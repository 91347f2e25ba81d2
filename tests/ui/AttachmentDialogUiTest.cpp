#include "tests/ui/EditorTestSupport.h"
#include "ui/attachments/FrmEditAttachment.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What OK does with the dialog's values: closes, or shows the message and stays open.
struct TAttachmentCase
{
    const char *label;
    int type;
    const char *file; // created in the folder with size bytes, or empty
    qint64 size;
    const char *url; // relative to the folder when file is set; "" for empty
    QString message; // empty: accepted
};

class AttachmentDialog : public ::testing::TestWithParam<TAttachmentCase>
{
protected:
    QString write(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }

    TEditorDialogs dialogs;
    QTemporaryDir dir;
};

TEST_P(AttachmentDialog, OkChecksTheValues)
{
    const TAttachmentCase c = GetParam();
    if (*c.file)
        write(QString::fromLatin1(c.file), c.size);
    TAttachmentDataObject values;
    TFrmEditAttachment dialog(dialogs, values, true, false, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Attachment"));
    dialog.typeCombo()->setCurrentIndex(dialog.typeCombo()->findData(c.type));
    const QString url = QString::fromLatin1(c.url);
    dialog.urlEdit()->setText(*c.file && !url.isEmpty() ? dir.filePath(url) : url);
    dialog.descriptionEdit()->setPlainText(QStringLiteral("Quarterly numbers"));
    dialog.executeOk();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(dialogs.infos.isEmpty()) << dialogs.infos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.values().description, QStringLiteral("Quarterly numbers"));
    } else {
        ASSERT_EQ(dialogs.infos.size(), 1);
        EXPECT_EQ(dialogs.infos.first(), c.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.descriptionEdit()->toPlainText(), QStringLiteral("Quarterly numbers"))
            << "typed text stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, AttachmentDialog,
    ::testing::Values(
        TAttachmentCase{"LinkAccepted", TAttachmentDataObject::TypeLink, "", 0, "https://example.org/a", {}},
        TAttachmentCase{"EmptyUrl", TAttachmentDataObject::TypeLink, "", 0, "",
                        QStringLiteral("You need to fill 'URL'")},
        TAttachmentCase{"MissingFile", TAttachmentDataObject::TypeFile, "", 0, "/nonexistent/report.pdf",
                        QStringLiteral("File doesn't exist.")},
        TAttachmentCase{
            "FileAtTheLimit", TAttachmentDataObject::TypeFile, "limit.bin", 1048576, "limit.bin", {}},
        TAttachmentCase{"FileAboveTheLimit", TAttachmentDataObject::TypeFile, "big.bin", 1048577, "big.bin",
                        QStringLiteral("The size of file(big.bin) is bigger than 1 MB")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(AttachmentDialogLocked, AStoredFileKeepsTypeAndPathAndChangesOnlyItsDescription)
{
    TEditorDialogs dialogs;
    TAttachmentDataObject values;
    values.type = TAttachmentDataObject::TypeFile;
    values.url = QStringLiteral("gone-from-disk.pdf");
    values.description = QStringLiteral("old");
    TFrmEditAttachment dialog(dialogs, values, false, true, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Attachment"));
    EXPECT_FALSE(dialog.typeCombo()->isEnabled());
    EXPECT_TRUE(dialog.urlEdit()->isReadOnly());
    EXPECT_FALSE(dialog.browseButton()->isEnabled());
    EXPECT_FALSE(dialog.okButton()->isEnabled()) << "nothing changed yet";
    dialog.descriptionEdit()->setPlainText(QStringLiteral("new"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.executeOk();
    EXPECT_TRUE(dialogs.infos.isEmpty()) << "the stored file is not looked for on disk";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values().description, QStringLiteral("new"));
}
} // namespace
