#pragma once

#include <QDockWidget>

class QLabel;
class QToolBar;
class QVBoxLayout;

// A dock panel of the main window: a caption label on top that the panel's controller fills
// with the focused task, an optional toolbar, and a host that takes the panel's content.
class TOvDockPanel : public QDockWidget
{
    Q_OBJECT

public:
    // objectName is the panel's name without spaces; title the caption shown on its tab and title
    // bar. A panel with a toolbarTitle gets a toolbar of that name (objectName without spaces).
    TOvDockPanel(const QString &objectName, const QString &title, const QString &toolbarTitle,
                 QWidget *parent = nullptr);

    QLabel *captionLabel() const { return m_caption; }
    // The controller's caption of the focused task.
    void setCaptionText(const QString &text);
    // Nullptr for a panel without a toolbar.
    QToolBar *toolBar() const { return m_toolBar; }
    // The content goes into this widget; setContent puts one widget in and takes ownership.
    QWidget *contentHost() const { return m_host; }
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // 0 = available, > 0 = unavailable (hidden from the Panels menu), < 0 = never listed.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    QLabel *m_caption;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_host;
    QVBoxLayout *m_hostLayout;
    QWidget *m_content = nullptr;
    int m_tag = 0;
};
