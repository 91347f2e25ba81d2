#pragma once

#include "domain/customfields/CustomFieldsDataObject.h"
#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvDataObject.h"

#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;

// What the list item dialog edits: one item of a field's copy (index -1 for a new one).
class TCFListItemDataObject : public IOvDataObject
{
public:
    const TCustomFieldsDataObjectItem *field = nullptr;
    int index = -1;
    TCustomFieldsDataObjectArrayItem item;
};

// "New list item" / "Edit list item": value, title and a picture of at most 16 x 16 pixels.
class TFrmEditCFListItem : public TFrmBaseEdit
{
    Q_OBJECT
public:
    TFrmEditCFListItem(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QLineEdit *valueEdit() const { return m_value; }
    QLineEdit *titleEdit() const { return m_title; }
    QImage image() const { return m_image; }
    // Takes the picture of a file; false (and a message) when it is no picture.
    bool loadImageFile(const QString &path);
    void clearImage();

    QString editCaption() const override { return tr("Edit list item"); }
    QString newCaption() const override { return tr("New list item"); }
    void loadFields() override;
    TOvCheck validate() override;
    void fillStatement() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCFListItemDataObject *object() const;
    void chooseImage();
    void showImage();

    QLineEdit *m_value;
    QLineEdit *m_title;
    QLabel *m_imageView;
    QPushButton *m_load;
    QPushButton *m_clear;
    QImage m_image;
};
