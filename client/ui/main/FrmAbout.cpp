#include "ui/main/FrmAbout.h"

#include "ui/main/Main.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef OV_FILE_VERSION
#define OV_FILE_VERSION "0.0.0.0"
#endif

TFrmAbout::TFrmAbout(const QString &fileVersion, QWidget *parent) : QDialog(parent), m_version(new QLabel)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto *icon = new QLabel;
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("view-calendar-tasks")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto *product = new QLabel(QStringLiteral("Orvan Planner Professional"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    product->setFont(big);

    m_version->setObjectName(QStringLiteral("lbVersion"));
    m_version->setText(versionText(fileVersion));
    auto *company = new QLabel(QStringLiteral("Orvan Works\nTask management for teams on a local network."));
    auto *support = new QLabel(QStringLiteral("Support: see the maker's web page."));
    auto *link =
        new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(TFrmMain::HomePageUrl)));
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);

    auto *texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(m_version);
    texts->addSpacing(8);
    texts->addWidget(company);
    texts->addWidget(support);
    texts->addWidget(link);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFrmAbout::versionText(const QString &fileVersion)
{
    const int lastDot = fileVersion.lastIndexOf(QLatin1Char('.'));
    const QString head = lastDot < 0 ? fileVersion : fileVersion.left(lastDot);
    const QString build = lastDot < 0 ? QStringLiteral("0") : fileVersion.mid(lastDot + 1);
    return QStringLiteral("Version: ") + head + QStringLiteral(" (Build: ") + build + QStringLiteral(")") +
           QStringLiteral(" Professional");
}

QString TFrmAbout::programFileVersion()
{
    return QStringLiteral(OV_FILE_VERSION);
}

void TFrmAbout::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    accept();
}
