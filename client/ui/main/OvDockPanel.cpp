#include "ui/main/OvDockPanel.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}
} // namespace

TOvDockPanel::TOvDockPanel(const QString &objectName, const QString &title, const QString &toolbarTitle,
                           QWidget *parent)
    : QDockWidget(title, parent), m_caption(new QLabel), m_host(new QWidget),
      m_hostLayout(new QVBoxLayout(m_host))
{
    setObjectName(objectName);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption->setObjectName(objectName + QStringLiteral("_Caption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setContentsMargins(4, 3, 4, 3);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::AlternateBase);
    m_caption->setMinimumWidth(0);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Keeps its height while empty, so the panel does not jump when a task gets focused.
    m_caption->setMinimumHeight(m_caption->fontMetrics().height() + 6);
    layout->addWidget(m_caption);

    if (!toolbarTitle.isEmpty()) {
        m_toolBar = new QToolBar(toolbarTitle);
        m_toolBar->setObjectName(withoutSpaces(toolbarTitle));
        m_toolBar->setIconSize(QSize(16, 16));
        m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_toolBar->setMovable(false);
        layout->addWidget(m_toolBar);
    }

    m_host->setObjectName(objectName + QStringLiteral("_Host"));
    m_hostLayout->setContentsMargins(0, 0, 0, 0);
    m_hostLayout->setSpacing(0);
    layout->addWidget(m_host, 1);
    setWidget(body);
}

void TOvDockPanel::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_hostLayout->addWidget(content);
}

void TOvDockPanel::setCaptionText(const QString &text)
{
    m_caption->setText(text);
}
