#include "ui/editors/FrmBase.h"

#include "domain/settings/OvAppFolders.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {
QString &placementFolderValue()
{
    static QString folder;
    return folder;
}

const QString SectionDefault = QStringLiteral("Default");
} // namespace

TFrmBase::TFrmBase(QWidget *parent) : QDialog(parent)
{
    auto *outer = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    outer->addLayout(m_content, 1);
    m_buttons = new QDialogButtonBox(this);
    m_ok = m_buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    m_cancel = m_buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_ok->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    m_cancel->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    // Enter and Esc are handled by keyPressEvent, so that the dialog's own rules decide.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    outer->addWidget(m_buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { executeOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { executeCancel(); });
}

TFrmBase::~TFrmBase() = default;

void TFrmBase::setPlacementFolder(const QString &folder)
{
    QString value = folder;
    if (!value.isEmpty() && !value.endsWith(QLatin1Char('/')))
        value += QLatin1Char('/');
    placementFolderValue() = value;
}

QString TFrmBase::placementFolder()
{
    if (placementFolderValue().isEmpty())
        return TOvAppFolders(TOvAppFolders::processEnvironment()).dskFolder();
    return placementFolderValue();
}

QString TFrmBase::placementFileFor(const QString &className)
{
    return placementFolder() + className + QStringLiteral("_pro.dsk");
}

QString TFrmBase::placementFile() const
{
    return placementFileFor(QString::fromLatin1(metaObject()->className()));
}

void TFrmBase::updateActions()
{
    updateOk();
    updateCancel();
}

void TFrmBase::executeOk()
{
    closeDialog(QDialog::Accepted);
}

void TFrmBase::executeCancel()
{
    closeDialog(QDialog::Rejected);
}

void TFrmBase::updateOk()
{
    m_ok->setEnabled(true);
}

void TFrmBase::closeDialog(int result)
{
    done(result);
}

void TFrmBase::showEvent(QShowEvent *event)
{
    if (!m_placementRestored) {
        m_placementRestored = true;
        restorePlacement();
    }
    updateActions();
    QDialog::showEvent(event);
}

void TFrmBase::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        bool allowed = true;
        enterAllowed(allowed);
        updateOk();
        if (allowed && m_ok->isEnabled() && m_ok->isVisible())
            executeOk();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        bool allowed = true;
        escapeAllowed(allowed);
        if (allowed && m_cancel->isEnabled())
            executeCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmBase::done(int result)
{
    savePlacement();
    QDialog::done(result);
}

void TFrmBase::restorePlacement()
{
    QSettings file(placementFile(), QSettings::IniFormat);
    readPlacement(file);
}

void TFrmBase::savePlacement() const
{
    const QString path = placementFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    writePlacement(file);
    file.sync();
}

void TFrmBase::writePlacement(QSettings &file) const
{
    file.beginGroup(SectionDefault);
    const QRect frame(pos(), size());
    file.setValue(QStringLiteral("Left"), frame.x());
    file.setValue(QStringLiteral("Top"), frame.y());
    file.setValue(QStringLiteral("Width"), frame.width());
    file.setValue(QStringLiteral("Height"), frame.height());
    file.endGroup();
}

void TFrmBase::readPlacement(QSettings &file)
{
    file.beginGroup(SectionDefault);
    bool okW = false, okH = false, okL = false, okT = false;
    const int width = file.value(QStringLiteral("Width")).toInt(&okW);
    const int height = file.value(QStringLiteral("Height")).toInt(&okH);
    const int left = file.value(QStringLiteral("Left")).toInt(&okL);
    const int top = file.value(QStringLiteral("Top")).toInt(&okT);
    file.endGroup();
    if (!okW || !okH)
        return;
    // Never smaller than the controls need; never off every screen.
    const QSize size = QSize(width, height).expandedTo(minimumSizeHint());
    resize(size);
    if (okL && okT) {
        const QRect wanted(QPoint(left, top), size);
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().intersects(wanted)) {
                move(left, top);
                break;
            }
        }
    }
}
