#pragma once

#include "ui/framework/BaseSimpleViewCtrl.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>

#include <memory>

class TNotifyLogCtrl;
class Tdm_db;
class TRichEditController;

// The "Comments" panel: a box for a new comment of the focused task beside the list of its
// earlier comments.
class TCommentsViewCtrl : public TBaseSimpleViewCtrl
{
    Q_OBJECT

public:
    static constexpr int CommandAddComment = 101;
    static constexpr int CommandSwitchLayout = 102;
    static constexpr int PreviewLines = 5;
    static constexpr const char *ModifiedQuestion = "Comment has been modified. Do you want to save it?";
    static constexpr const char *LayoutSection = "Comments";

    explicit TCommentsViewCtrl(QObject *parent = nullptr);
    ~TCommentsViewCtrl() override;

    // Builds the panel's content (comment box, list and the splitter between them) in host.
    QWidget *createContent(QWidget *host = nullptr);
    TOvRichEdit *edit() const { return m_edit; }
    QTextBrowser *list() const { return m_list; }
    QSplitter *splitter() const { return m_splitter; }
    TRichEditController *formatting() const { return m_formatting.get(); }
    void setDataModule(Tdm_db *db) { m_dm = db; }
    void setChangeLog(TNotifyLogCtrl *log) { m_changeLog = log; }

    bool modified() const { return m_modified; }
    int commentCount() const { return m_count; }
    // Vertical: the box on top, the list below.
    bool verticalLayout() const { return m_vertical; }
    void setVerticalLayout(bool vertical);
    void switchLayout() { setVerticalLayout(!m_vertical); }
    // Adds the typed comment to the shown task; false when nothing was saved.
    bool saveComment();
    void loadComments();

    QString sectionName() const override { return QString::fromLatin1(LayoutSection); }
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;
    bool wantsEvent(const TOvEvent &event) const override;
    void beforeTaskChanged() override;
    void afterTaskChanged() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A box size asked for before the splitter had its size: applied at its first resize.
    static constexpr int NoPendingSize = -1;
    static constexpr int PendingThird = -2;
    void applyBoxSize(int size);
    void setModified(bool on);
    void askToSave();
    int boxSize() const;
    void setBoxSize(int size);

    Tdm_db *m_dm = nullptr;
    TNotifyLogCtrl *m_changeLog = nullptr;
    QPointer<QSplitter> m_splitter;
    QPointer<TOvRichEdit> m_edit;
    QPointer<QTextBrowser> m_list;
    std::unique_ptr<TRichEditController> m_formatting;
    bool m_modified = false;
    bool m_clearing = false;
    bool m_vertical = true;
    int m_count = 0;
    int m_pendingBox = NoPendingSize;
    bool m_userSized = false; // the divider was moved or a stored size restored
    qint64 m_loadedTask = -1;
};
