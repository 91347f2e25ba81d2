#pragma once

#include <QDialog>

class QLabel;

// The About box: the program icon, the version line, the maker's lines and web link. A click
// anywhere or "Ok" closes it.
class TFrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAbout(const QString &fileVersion, QWidget *parent = nullptr);

    // "Version: 1.2.3 (Build: 4) Professional" for the file version "1.2.3.4".
    static QString versionText(const QString &fileVersion);
    // The file version of this build ("major.minor.patch.build").
    static QString programFileVersion();

    QLabel *versionLabel() const { return m_version; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_version;
};
