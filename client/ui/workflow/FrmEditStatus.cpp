#include "ui/workflow/FrmEditStatus.h"

#include "data/dm_dm_u.h"
#include "data/dm_service_u.h"
#include "domain/workflow/OvStatusEditData.h"
#include "domain/workflow/OvWorkflow.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

TFrmEditStatus::TFrmEditStatus(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent)
{
    auto *form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("eName"));
    m_name->setMaxLength(255);
    form->addRow(tr("&Name:"), m_name);
    contentLayout()->addLayout(form);

    auto *completion = new QGroupBox;
    auto *grid = new QGridLayout(completion);
    m_complete = new QCheckBox(tr("&Complete"));
    m_complete->setObjectName(QStringLiteral("eCompleteRelated"));
    grid->addWidget(m_complete, 0, 0, 1, 4);
    m_strong = new QRadioButton(tr("&Strong value"));
    m_strong->setObjectName(QStringLiteral("rStrongValue"));
    m_strongValue = new QSpinBox;
    m_strongValue->setObjectName(QStringLiteral("eStrongValue"));
    m_range = new QRadioButton(tr("&Range"));
    m_range->setObjectName(QStringLiteral("rRange"));
    m_rangeMin = new QSpinBox;
    m_rangeMin->setObjectName(QStringLiteral("eRangeMin"));
    m_rangeMax = new QSpinBox;
    m_rangeMax->setObjectName(QStringLiteral("eRangeMax"));
    for (QSpinBox *spin : {m_strongValue, m_rangeMin, m_rangeMax}) {
        spin->setRange(0, 100);
        spin->setSuffix(QStringLiteral(" %"));
    }
    grid->addWidget(m_strong, 1, 0);
    grid->addWidget(m_strongValue, 1, 1);
    grid->addWidget(m_range, 2, 0);
    grid->addWidget(m_rangeMin, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("-")), 2, 2);
    grid->addWidget(m_rangeMax, 2, 3);
    grid->setColumnStretch(4, 1);
    contentLayout()->addWidget(completion);

    auto *more = new QFormLayout;
    m_colorButton = new QPushButton;
    m_colorButton->setObjectName(QStringLiteral("eColor"));
    m_colorButton->setAutoDefault(false);
    more->addRow(tr("C&olor:"), m_colorButton);
    m_image = new QToolButton;
    m_image->setObjectName(QStringLiteral("eBitmap"));
    m_image->setIconSize(QSize(16, 16));
    m_image->setMinimumSize(28, 28);
    m_image->setPopupMode(QToolButton::MenuButtonPopup);
    m_image->setToolTip(tr("Load an image (16 x 16)"));
    auto *load = new QAction(tr("&Load..."), m_image);
    auto *clear = new QAction(tr("C&lear"), m_image);
    m_image->addAction(load);
    m_image->addAction(clear);
    more->addRow(tr("&Image:"), m_image);
    m_ocxml = new QComboBox;
    m_ocxml->setObjectName(QStringLiteral("eOCXMLStatus"));
    for (const auto &item : Tdm_service::checklistStatusList())
        m_ocxml->addItem(item.text, item.value);
    more->addRow(tr("Checklist s&tatus:"), m_ocxml);
    m_draft = new QComboBox;
    m_draft->setObjectName(QStringLiteral("eDraftMode"));
    for (const auto &item : Tdm_service::draftModeList())
        m_draft->addItem(item.text, item.value);
    more->addRow(tr("Notificatio&n:"), m_draft);
    m_active = new QCheckBox(tr("&Active"));
    m_active->setObjectName(QStringLiteral("eIsActive"));
    more->addRow(QString(), m_active);
    contentLayout()->addLayout(more);
    contentLayout()->addStretch();

    connect(m_complete, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(m_strong, &QRadioButton::toggled, this, [this] { updateEnabling(); });
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        const QColor color = QColorDialog::getColor(TOvStatusData::toQColor(m_color, palette()), this);
        if (!color.isValid())
            return;
        m_color = TOvStatusData::fromQColor(color);
        showColor();
        setModified(true);
    });
    const auto loadImage = [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Image"), {}, tr("Images (*.png *.bmp *.ico *.gif *.jpg)"));
        if (!path.isEmpty())
            setBitmap(QImage(path));
    };
    connect(m_image, &QToolButton::clicked, this, loadImage);
    connect(load, &QAction::triggered, this, loadImage);
    connect(clear, &QAction::triggered, this, [this] { setBitmap({}); });
    watchChanges();
    resize(400, 380);
}

void TFrmEditStatus::setBitmap(const QImage &image)
{
    m_bitmap = image;
    m_image->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    setModified(true);
}

void TFrmEditStatus::showColor()
{
    const QColor color = TOvStatusData::toQColor(m_color, palette());
    QPixmap swatch(32, 14);
    swatch.fill(color.isValid() ? color : palette().color(QPalette::WindowText));
    m_colorButton->setIcon(QIcon(swatch));
    m_colorButton->setIconSize(swatch.size());
    m_colorButton->setText(color.isValid() ? color.name() : tr("Default"));
}

void TFrmEditStatus::updateEnabling()
{
    const TOvStatusEditData d = data();
    m_strong->setEnabled(d.radiosEnabled());
    m_range->setEnabled(d.radiosEnabled());
    m_strongValue->setEnabled(d.strongValueEnabled());
    m_rangeMin->setEnabled(d.rangeEnabled());
    m_rangeMax->setEnabled(d.rangeEnabled());
}

TOvStatusEditData TFrmEditStatus::data() const
{
    TOvStatusEditData d;
    d.name = m_name->text();
    d.completeRelated = m_complete->isChecked();
    d.strongValueChosen = m_strong->isChecked();
    d.strongValue = m_strongValue->value();
    d.rangeMin = m_rangeMin->value();
    d.rangeMax = m_rangeMax->value();
    d.isActive = m_active->isChecked();
    d.ocxmlStatus = m_ocxml->currentData().toInt();
    d.draftMode = m_draft->currentData().toInt();
    d.color = m_color;
    d.bitmap = m_bitmap;
    d.groupId = m_groupId;
    return d;
}

void TFrmEditStatus::showData(const TOvStatusEditData &d)
{
    m_name->setText(d.name);
    m_complete->setChecked(d.completeRelated);
    (d.strongValueChosen ? m_strong : m_range)->setChecked(true);
    m_strongValue->setValue(d.strongValue);
    m_rangeMin->setValue(d.rangeMin);
    m_rangeMax->setValue(d.rangeMax);
    m_active->setChecked(d.isActive);
    m_ocxml->setCurrentIndex(m_ocxml->findData(d.ocxmlStatus));
    m_draft->setCurrentIndex(m_draft->findData(d.draftMode));
    m_color = d.color;
    showColor();
    m_bitmap = d.bitmap;
    m_image->setIcon(d.bitmap.isNull() ? QIcon() : QIcon(QPixmap::fromImage(d.bitmap)));
    updateEnabling();
}

void TFrmEditStatus::clearFields()
{
    showData(TOvStatusEditData::forNew(m_groupId));
    m_name->setFocus();
}

void TFrmEditStatus::loadFields()
{
    QVariantMap row;
    for (int i = 0; i < readQuery().fieldCount(); ++i)
        row.insert(readQuery().fieldName(i), readQuery().value(i));
    const TOvStatusEditData d = TOvStatusEditData::fromRecord(row);
    if (m_groupId < 0)
        m_groupId = d.groupId;
    showData(d);
}

TOvCheck TFrmEditStatus::validate()
{
    return data().validate();
}

void TFrmEditStatus::fillStatement()
{
    TOvStatusEditData d = data();
    d.name = d.name.trimmed();
    d.fillBuilder(builder());
}

void TFrmEditStatus::afterStatements()
{
    TOvStatusEditData::saveBitmap(writeTransaction(), recordId(), m_bitmap);
}
