#include "ui/panels/CommentsViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "data/rtf/OvRtf.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/panels/RichEditController.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QEvent>
#include <QLocale>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

TCommentsViewCtrl::TCommentsViewCtrl(QObject *parent) : TBaseSimpleViewCtrl(parent)
{
    setObjectName(QStringLiteral("CommentsViewCtrl"));
    setTaskDepended(true);
    for (int code : {OvEventCode::TaskFocusSettled, OvEventCode::TaskCreated, OvEventCode::TaskChanged})
        subscribe(code);
    registerCommand(
        CommandAddComment, [this](TOvCommandState &state) { state.enabled = m_modified && taskID() > 0; },
        [this] { saveComment(); });
    registerCommand(
        CommandSwitchLayout, [this](TOvCommandState &state) { state.checked = m_vertical; },
        [this] { switchLayout(); });
    onEventCode(OvEventCode::RecordOpening, [this](TBaseSimpleViewCtrl &) { askToSave(); });
}

TCommentsViewCtrl::~TCommentsViewCtrl() = default;

QWidget *TCommentsViewCtrl::createContent(QWidget *host)
{
    m_splitter = new QSplitter(Qt::Vertical, host);
    m_splitter->setObjectName(QStringLiteral("splComments"));
    m_splitter->setChildrenCollapsible(true);
    m_edit = new TOvRichEdit(m_splitter);
    m_edit->setObjectName(QStringLiteral("reComment"));
    m_edit->formatBar()->hide();
    m_edit->setEnabled(false);
    m_edit->textEdit()->setPlaceholderText(tr("Type a comment and press Ctrl+S"));
    m_list = new QTextBrowser(m_splitter);
    m_list->setObjectName(QStringLiteral("lvComments"));
    m_list->setOpenLinks(false);
    m_splitter->addWidget(m_edit);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->installEventFilter(this);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_userSized = true; });
    // Two lines each are enough in a short bottom dock; the panel must not make the window
    // taller than a small screen.
    const int twoLines = 2 * m_list->fontMetrics().lineSpacing() + 2 * m_list->frameWidth() + 4;
    m_edit->textEdit()->setMinimumHeight(twoLines);
    m_edit->setMinimumHeight(twoLines);
    m_list->setMinimumHeight(twoLines);
    m_formatting = std::make_unique<TRichEditController>(m_edit->textEdit());
    connect(m_edit, &TOvRichEdit::textChanged, this, [this] {
        if (!m_clearing && m_edit && m_edit->textEdit()->document()->isModified())
            setModified(true);
    });
    setVerticalLayout(true);
    return m_splitter;
}

void TCommentsViewCtrl::setVerticalLayout(bool vertical)
{
    m_vertical = vertical;
    if (m_splitter) {
        m_splitter->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        // The box takes at most half of the panel.
        const int whole = vertical ? m_splitter->height() : m_splitter->width();
        if (!m_splitter->isVisible() || whole <= 0) {
            // Not laid out yet: a third of the panel once it is.
            if (m_pendingBox == NoPendingSize)
                m_pendingBox = PendingThird;
        } else {
            const int box = std::min(boxSize() > 0 ? boxSize() : whole / 3, whole / 2);
            m_splitter->setSizes({box, std::max(0, whole - box)});
        }
    }
    scheduleActionUpdate();
}

int TCommentsViewCtrl::boxSize() const
{
    return m_splitter && !m_splitter->sizes().isEmpty() ? m_splitter->sizes().first() : 0;
}

void TCommentsViewCtrl::setBoxSize(int size)
{
    if (!m_splitter)
        return;
    if (!m_splitter->isVisible() || (m_vertical ? m_splitter->height() : m_splitter->width()) <= 0) {
        // Sizes given to a splitter that is not laid out are taken as proportions.
        m_pendingBox = size;
        m_userSized = true;
        return;
    }
    m_pendingBox = NoPendingSize;
    m_userSized = true;
    applyBoxSize(size);
}

void TCommentsViewCtrl::applyBoxSize(int size)
{
    const int whole = m_vertical ? m_splitter->height() : m_splitter->width();
    if (size == PendingThird)
        size = whole / 3;
    m_splitter->setSizes({size, std::max(1, whole - size)});
}

bool TCommentsViewCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splitter && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        m_splitter->isVisible()) {
        const int whole = m_vertical ? m_splitter->height() : m_splitter->width();
        if (whole > 0 && m_pendingBox != NoPendingSize) {
            const int size = m_pendingBox;
            m_pendingBox = NoPendingSize;
            applyBoxSize(size);
        } else if (whole > 0 && m_userSized) {
            // A panel made smaller keeps the list in sight: the box never takes more than half.
            if (boxSize() > whole / 2)
                applyBoxSize(whole / 2);
        } else if (whole > 0) {
            // Until the user moves the divider the box keeps its third as the dock changes.
            applyBoxSize(PendingThird);
        }
    }
    return TBaseSimpleViewCtrl::eventFilter(watched, event);
}

void TCommentsViewCtrl::saveLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    file.setValue(QStringLiteral("layout"), m_vertical);
    // A size not applied yet (the panel was never shown) is the one to keep.
    const int size = m_pendingBox >= 0 ? m_pendingBox : boxSize();
    file.setValue(QStringLiteral("opened"), size > 0);
    if (size > 0) {
        file.setValue(QStringLiteral("size"), size);
        file.setValue(QStringLiteral("pos_after_open"), size);
    }
    file.endGroup();
}

void TCommentsViewCtrl::restoreLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    setVerticalLayout(file.value(QStringLiteral("layout"), true).toBool());
    const bool opened = file.value(QStringLiteral("opened"), true).toBool();
    const int size = file.value(QStringLiteral("size"), 0).toInt();
    if (opened && size > 0)
        setBoxSize(size);
    else if (!opened)
        setBoxSize(0);
    file.endGroup();
}

bool TCommentsViewCtrl::wantsEvent(const TOvEvent &event) const
{
    return wantsFocusedTaskEvent(event);
}

void TCommentsViewCtrl::setModified(bool on)
{
    if (m_modified == on)
        return;
    m_modified = on;
    scheduleActionUpdate();
}

void TCommentsViewCtrl::askToSave()
{
    if (!m_modified)
        return;
    if (dialogs().confirm(QString::fromLatin1(ModifiedQuestion))) {
        try {
            saveComment();
        } catch (const std::exception &error) {
            reportError(error);
        }
    } else {
        m_clearing = true;
        m_edit->clear();
        m_clearing = false;
        setModified(false);
    }
}

void TCommentsViewCtrl::beforeTaskChanged()
{
    askToSave();
}

void TCommentsViewCtrl::afterTaskChanged()
{
    loadComments();
}

void TCommentsViewCtrl::loadComments()
{
    if (!m_list)
        return;
    QString html;
    m_count = 0;
    if (taskID() >= 0 && isConnected()) {
        TFbQuery query(queryRead()->transaction());
        query.execute(
            QStringLiteral(
                "select * from mv_task_comments where id_task=:id_task order by date_modified desc, id desc"),
            {{QStringLiteral("id_task"), taskID()}});
        const QLocale locale;
        while (query.next()) {
            ++m_count;
            const QString head =
                QStringLiteral("'%1' at %2")
                    .arg(query.value(QStringLiteral("DISP_RESOURCE")).toString(),
                         locale.toString(query.value(QStringLiteral("DATE_MODIFIED")).toDateTime(),
                                         QLocale::ShortFormat));
            QStringList lines = rtfToPlainText(query.value(QStringLiteral("COMMENT_TEXT")).toByteArray())
                                    .split(QLatin1Char('\n'));
            const bool more = lines.size() > PreviewLines;
            lines = lines.mid(0, PreviewLines);
            for (QString &line : lines)
                line = line.toHtmlEscaped();
            if (more)
                lines.last() += QStringLiteral(" ...");
            html += QStringLiteral("<p><b>%1</b><br>%2</p>")
                        .arg(head.toHtmlEscaped(), lines.join(QStringLiteral("<br>")));
        }
    }
    m_list->setHtml(html);
    // A refresh of the same task (a change elsewhere) keeps what is being typed.
    const bool sameTask = taskID() == m_loadedTask;
    m_loadedTask = taskID();
    if (sameTask && m_modified) {
        m_edit->setEnabled(taskID() >= 0 && editable());
        return;
    }
    if (m_edit) {
        m_clearing = true;
        m_edit->clear();
        m_edit->textEdit()->document()->setModified(false);
        m_clearing = false;
        m_edit->setEnabled(taskID() >= 0 && editable());
    }
    setModified(false);
}

bool TCommentsViewCtrl::saveComment()
{
    if (taskID() <= 0 || !m_edit || !queryWrite() || !m_dm)
        return false;
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        sqlBatch().clear();
        if (m_changeLog) {
            m_changeLog->clearChanges();
            m_changeLog->commentChanged();
            m_changeLog->writeChangeLog(taskID(), sqlBatch(), -1);
        }
        if (!sqlBatch().isEmpty())
            executeSQLBatch();
        m_dm->addTaskComment(m_edit->rtf(), m_edit->plainText(), taskID(), &transaction);
        if (own)
            transaction.commit();
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    m_clearing = true;
    m_edit->clear();
    m_edit->textEdit()->document()->setModified(false);
    m_clearing = false;
    setModified(false);
    if (eventManager())
        eventManager()->post(OvEventCode::TaskChanged, taskID());
    return true;
}
