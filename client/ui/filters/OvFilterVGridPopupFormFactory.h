#pragma once

#include <QHash>
#include <QString>

#include <memory>

class QWidget;
class TFrmBaseEdit;
class TOvDialogs;
class Tdm_db;

// The filter pop-up dialogs, one of each, made on first request and reused by every row.
class TOvFilterVGridPopupFormFactory
{
public:
    TOvFilterVGridPopupFormFactory(Tdm_db &dm, TOvDialogs &dialogs) : m_dm(dm), m_dialogs(dialogs) {}
    ~TOvFilterVGridPopupFormFactory();

    // "TFrmEditFilterCheckList", "TFrmEditDateFilter", "TFrmEditDateFilter_Date3"; none for
    // another name.
    TFrmBaseEdit *form(const QString &className);

private:
    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    QHash<QString, std::shared_ptr<TFrmBaseEdit>> m_forms;
};
