#pragma once

#include <QFrame>

class QLabel;

// The panel of the busy message: borderless, raised 2-pixel bevel, the text centred.
class TOvBusyWindow : public QFrame
{
    Q_OBJECT
public:
    TOvBusyWindow();
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label;
};
