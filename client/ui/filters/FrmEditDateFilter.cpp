#include "ui/filters/FrmEditDateFilter.h"

#include "ui/filters/DateFilterDataObject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

const QString TFrmEditDateFilter::RangeOrderText =
    QStringLiteral("The end of the range is before its start.");

TFrmEditDateFilter::TFrmEditDateFilter(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_modes(new QButtonGroup(this)), m_relative(new QComboBox(this)),
      m_operator(new QComboBox(this)), m_oneDate(new QDateEdit(this)), m_begin(new QDateEdit(this)),
      m_end(new QDateEdit(this)), m_showEmpty(new QCheckBox(tr("Show empty date"), this)),
      m_extra(new QVBoxLayout)
{
    setObjectName(QStringLiteral("TFrmEditDateFilter"));
    setWindowTitle(tr("Date filter"));
    auto *grid = new QGridLayout;
    const QStringList modeTexts = {tr("None"), tr("Relative"), tr("Date"), tr("Range")};
    for (int mode = 0; mode < 4; ++mode) {
        auto *button = new QRadioButton(modeTexts[mode], this);
        m_modes->addButton(button, mode);
        grid->addWidget(button, mode, 0);
    }
    m_relative->addItems(TOvDateFilterDataObject::relativeTexts());
    grid->addWidget(m_relative, 1, 1, 1, 3);
    m_operator->addItems(TOvDateFilterDataObject::operatorTexts());
    grid->addWidget(m_operator, 2, 1);
    m_oneDate->setObjectName(QStringLiteral("OneDate"));
    grid->addWidget(m_oneDate, 2, 2, 1, 2);
    m_begin->setObjectName(QStringLiteral("BeginDate"));
    m_end->setObjectName(QStringLiteral("EndDate"));
    grid->addWidget(m_begin, 3, 1);
    grid->addWidget(new QLabel(tr("to"), this), 3, 2, Qt::AlignCenter);
    grid->addWidget(m_end, 3, 3);
    for (QDateEdit *edit : {m_oneDate, m_begin, m_end})
        edit->setCalendarPopup(true);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addLayout(m_extra);
    contentLayout()->addWidget(m_showEmpty);
    connect(m_modes, &QButtonGroup::idToggled, this, [this] {
        updateEnabled();
        setModified(true);
    });
    // A range never runs backwards: the other end follows.
    connect(m_begin, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date > m_end->date())
            m_end->setDate(date);
    });
    connect(m_end, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date < m_begin->date())
            m_begin->setDate(date);
    });
    // Choosing a value chooses its way of filtering too.
    connect(m_relative, &QComboBox::activated, this, [this] { m_modes->button(1)->setChecked(true); });
    connect(m_operator, &QComboBox::activated, this, [this] { m_modes->button(2)->setChecked(true); });
    watchChanges(this);
    updateEnabled();
}

TOvDateFilterDataObject *TFrmEditDateFilter::object() const
{
    return dynamic_cast<TOvDateFilterDataObject *>(dataObject());
}

QRadioButton *TFrmEditDateFilter::modeButton(int mode) const
{
    return qobject_cast<QRadioButton *>(m_modes->button(mode));
}

int TFrmEditDateFilter::mode() const
{
    return std::max(0, m_modes->checkedId());
}

void TFrmEditDateFilter::updateEnabled()
{
    const int current = mode();
    m_relative->setEnabled(current == TOvDateFilterDataObject::Relative);
    m_operator->setEnabled(current == TOvDateFilterDataObject::OneDate);
    m_oneDate->setEnabled(current == TOvDateFilterDataObject::OneDate);
    m_begin->setEnabled(current == TOvDateFilterDataObject::Range);
    m_end->setEnabled(current == TOvDateFilterDataObject::Range);
    m_showEmpty->setEnabled(current != TOvDateFilterDataObject::None);
}

void TFrmEditDateFilter::loadFields()
{
    const TOvDateFilterDataObject *data = object();
    if (!data)
        return;
    if (QAbstractButton *button = m_modes->button(std::clamp(data->mode, 0, 3)))
        button->setChecked(true);
    m_relative->setCurrentIndex(
        std::clamp(data->relativeIndex, 0, TOvDateFilterDataObject::RelativeCount - 1));
    m_operator->setCurrentIndex(
        std::clamp(data->operatorIndex, 0, TOvDateFilterDataObject::OperatorCount - 1));
    m_oneDate->setDate(data->oneDate);
    // Both ends at once, so that the order rule does not move the one set first.
    {
        const QSignalBlocker blockBegin(m_begin);
        const QSignalBlocker blockEnd(m_end);
        m_begin->setDate(data->beginDate);
        m_end->setDate(data->endDate);
    }
    m_showEmpty->setVisible(data->showEmptyVisible);
    m_showEmpty->setChecked(data->showEmpty);
    updateEnabled();
    if (QAbstractButton *chosen = m_modes->checkedButton())
        chosen->setFocus();
}

TOvCheck TFrmEditDateFilter::validate()
{
    if (mode() == TOvDateFilterDataObject::Range && m_end->date() < m_begin->date())
        return TOvCheck{RangeOrderText, QStringLiteral("EndDate")};
    return {};
}

void TFrmEditDateFilter::fillStatement()
{
    TOvDateFilterDataObject *data = object();
    if (!data)
        return;
    data->mode = mode();
    data->relativeIndex = m_relative->currentIndex();
    data->operatorIndex = m_operator->currentIndex();
    data->oneDate = m_oneDate->date();
    data->beginDate = m_begin->date();
    data->endDate = m_end->date();
    if (data->showEmptyVisible)
        data->showEmpty = m_showEmpty->isChecked();
}
