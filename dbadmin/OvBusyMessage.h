#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A small window that tells the user to wait while a long step runs on the main thread; shown
// from construction to destruction.
class TOvBusyMessage : public QWidget
{
    Q_OBJECT

public:
    explicit TOvBusyMessage(const QString &text, QWidget *parent = nullptr);
    ~TOvBusyMessage() override;

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label;
};
