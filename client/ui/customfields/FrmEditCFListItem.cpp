#include "ui/customfields/FrmEditCFListItem.h"

#include "data/OvDialogs.h"
#include "domain/common/OvBitmap.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

TFrmEditCFListItem::TFrmEditCFListItem(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_value(new QLineEdit(this)), m_title(new QLineEdit(this)),
      m_imageView(new QLabel(this)), m_load(new QPushButton(tr("Load..."), this)),
      m_clear(new QPushButton(tr("Clear"), this))
{
    setObjectName(QStringLiteral("FrmEditCFListItem"));
    auto *form = new QFormLayout;
    m_value->setObjectName(QStringLiteral("Value"));
    m_value->setValidator(new QIntValidator(m_value));
    form->addRow(tr("Value"), m_value);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setMaxLength(CFTypes::StringMaxLength);
    form->addRow(tr("Title"), m_title);
    auto *imageRow = new QHBoxLayout;
    m_imageView->setObjectName(QStringLiteral("ImageView"));
    m_load->setObjectName(QStringLiteral("Image"));
    m_imageView->setFixedSize(24, 24);
    m_imageView->setFrameShape(QFrame::StyledPanel);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setToolTip(tr("Double click to load a picture of 16 x 16 pixels"));
    m_imageView->installEventFilter(this);
    imageRow->addWidget(m_imageView);
    m_load->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_clear->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    imageRow->addWidget(m_load);
    imageRow->addWidget(m_clear);
    imageRow->addStretch();
    form->addRow(tr("Image"), imageRow);
    contentLayout()->addLayout(form);
    connect(m_load, &QPushButton::clicked, this, &TFrmEditCFListItem::chooseImage);
    connect(m_clear, &QPushButton::clicked, this, &TFrmEditCFListItem::clearImage);
    setMinimumWidth(340);
    watchChanges(this);
}

TCFListItemDataObject *TFrmEditCFListItem::object() const
{
    return dynamic_cast<TCFListItemDataObject *>(dataObject());
}

void TFrmEditCFListItem::loadFields()
{
    const TCFListItemDataObject *data = object();
    if (!data)
        return;
    const bool isNew = data->index < 0;
    setWindowTitle(isNew ? newCaption() : editCaption());
    m_value->setText(data->item.value);
    m_title->setText(data->item.title);
    m_image = data->item.bitmap;
    // Tasks store the value: it stays as it is once the field is stored.
    m_value->setReadOnly(data->field && !data->field->canEditListValue());
    showImage();
    (m_value->isReadOnly() ? m_title : m_value)->setFocus();
    if (isNew)
        setModified(true);
}

bool TFrmEditCFListItem::loadImageFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        dialogs().error(tr("The file \"%1\" is not a picture.").arg(path));
        return false;
    }
    // Lists show 16 x 16 pictures; a larger one is refused at once, as the check on OK would.
    if (!OvBitmap::isSmall(image)) {
        dialogs().information(OvBitmap::sizeMessage());
        return false;
    }
    m_image = image;
    showImage();
    setModified(true);
    return true;
}

void TFrmEditCFListItem::clearImage()
{
    if (m_image.isNull())
        return;
    m_image = QImage();
    showImage();
    setModified(true);
}

void TFrmEditCFListItem::chooseImage()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Load picture"), {},
                                                      tr("Pictures (*.bmp *.png *.ico *.gif *.jpg *.xpm)"));
    if (!path.isEmpty())
        loadImageFile(path);
}

void TFrmEditCFListItem::showImage()
{
    m_imageView->setPixmap(m_image.isNull() ? QPixmap() : QPixmap::fromImage(m_image));
    m_clear->setEnabled(!m_image.isNull());
}

TOvCheck TFrmEditCFListItem::validate()
{
    const TCFListItemDataObject *data = object();
    if (!data || !data->field)
        return {};
    return data->field->validateListItem(data->index, m_value->text().trimmed(), m_title->text().trimmed(),
                                         m_image);
}

void TFrmEditCFListItem::fillStatement()
{
    if (TCFListItemDataObject *data = object()) {
        data->item.value = m_value->text().trimmed();
        data->item.title = m_title->text().trimmed();
        data->item.bitmap = m_image;
    }
}

bool TFrmEditCFListItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imageView && event->type() == QEvent::MouseButtonDblClick) {
        chooseImage();
        return true;
    }
    return TFrmBaseEdit::eventFilter(watched, event);
}
