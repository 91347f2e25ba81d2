#include "ui/editors/OvBasePopupeditCtrl.h"

#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvDataObject.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>

TOvBasePopupeditCtrl::TOvBasePopupeditCtrl(QObject *parent) : QObject(parent)
{
}

TOvBasePopupeditCtrl::~TOvBasePopupeditCtrl() = default;

void TOvBasePopupeditCtrl::setPopupProp(QLineEdit *field)
{
    if (m_dropButton)
        delete m_dropButton;
    m_field = field;
    if (!field)
        return;
    field->setReadOnly(true);
    m_dropButton = field->addAction(QIcon::fromTheme(QStringLiteral("go-down")), QLineEdit::TrailingPosition);
    m_dropButton->setToolTip(tr("Open"));
    connect(m_dropButton, &QAction::triggered, this, [this] { popup(); });
    showObjectText();
}

void TOvBasePopupeditCtrl::setDataObject(IOvDataObjectToString *object)
{
    m_object = object;
    showObjectText();
}

void TOvBasePopupeditCtrl::showObjectText()
{
    if (!m_field)
        return;
    // The field takes text only from its object.
    m_field->setReadOnly(false);
    m_field->setText(m_object ? m_object->dataObjectToString() : QString());
    m_field->setReadOnly(true);
}

bool TOvBasePopupeditCtrl::popup()
{
    if (!m_form || m_open)
        return false;
    if (m_beforeOpen)
        m_beforeOpen(*this);
    m_open = true;
    m_accepted = false;
    m_form->setResult(QDialog::Rejected);
    m_form->setPopupHost(this);
    m_form->loadObject(m_object);

    const QString file = m_form->placementFile();
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(m_iniSection);
        const int height = settings.value(QLatin1String(PopupHeightKey)).toInt();
        const int width = settings.value(QLatin1String(PopupWidthKey)).toInt();
        settings.endGroup();
        if (width > 0 && height > 0)
            m_form->resize(QSize(width, height).expandedTo(m_form->minimumSizeHint()));
    }
    m_form->setWindowFlag(Qt::Popup, true);
    if (m_field) {
        QPoint below = m_field->mapToGlobal(QPoint(0, m_field->height()));
        if (const QScreen *screen = m_field->screen()) {
            const QRect area = screen->availableGeometry();
            below.setX(qBound(area.left(), below.x(), qMax(area.left(), area.right() - m_form->width())));
            if (below.y() + m_form->height() > area.bottom())
                below.setY(qMax(area.top(), m_field->mapToGlobal(QPoint(0, 0)).y() - m_form->height()));
        }
        m_form->move(below);
    }
    m_form->exec();

    m_open = false;
    if (m_accepted) {
        showObjectText();
        if (m_afterAccept)
            m_afterAccept(*this);
    }
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(m_iniSection);
        settings.setValue(QLatin1String(PopupHeightKey), m_form->height());
        settings.setValue(QLatin1String(PopupWidthKey), m_form->width());
        settings.endGroup();
    }
    m_form->setPopupHost(nullptr);
    m_form->setWindowFlag(Qt::Popup, false);
    return m_accepted;
}

void TOvBasePopupeditCtrl::closePopup(bool accepted)
{
    m_accepted = accepted;
    if (m_form)
        m_form->QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}
