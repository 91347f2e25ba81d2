#pragma once

#include "data/OvServerDiscovery.h"

#include <QDialog>
#include <QMap>

#include <optional>
#include <utility>

class QComboBox;
class QPushButton;
class TOvDialogs;

// The choice among several information servers that answered the search: a drop-down of their
// host names, the first one selected.
class TFrmServerList : public QDialog
{
    Q_OBJECT

public:
    using TServerMap = QMap<QString, TOvServerReply>;
    using TChoice = std::pair<QString, TOvServerReply>;

    TFrmServerList(const TServerMap &servers, TOvDialogs &dialogs, QWidget *parent = nullptr);

    // The chosen host name and its reply; nothing when cancelled.
    static std::optional<TChoice> selectServer(const TServerMap &servers, TOvDialogs &dialogs,
                                               QWidget *parent = nullptr);

    std::optional<TChoice> choice() const;

public slots:
    void accept() override;

private:
    TServerMap m_servers;
    TOvDialogs &m_dialogs;
    QComboBox *m_serverList;
    QPushButton *m_ok;
};
