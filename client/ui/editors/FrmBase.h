#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QPushButton;
class QVBoxLayout;

// Every dialog of the client: its window placement is kept in a file of the layout folder named
// after the dialog's class ("<class>_pro.dsk", section "Default"), and it has an Ok and a Cancel
// command that close it. Descendants put their controls into contentLayout().
class TFrmBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBase(QWidget *parent = nullptr);
    ~TFrmBase() override;

    // The layout folder all dialogs keep their placement in (ends in "/"). Set by the start-up;
    // until then the folder of the running user's settings.
    static void setPlacementFolder(const QString &folder);
    static QString placementFolder();
    // The placement file of this dialog.
    QString placementFile() const;
    static QString placementFileFor(const QString &className);

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QVBoxLayout *contentLayout() const { return m_content; }

    // Brings the Ok and Cancel commands up to date (descendants call it after every change).
    void updateActions();

    // Virtual operations -----------------------------------------------------------------------
    virtual void executeOk();
    virtual void executeCancel();
    virtual void updateOk();
    virtual void updateCancel() {}
    virtual void enterAllowed(bool &allowed) { allowed = true; }
    virtual void escapeAllowed(bool &allowed) { allowed = true; }

    // Placement: restored once before the first show, written when the dialog closes.
    void restorePlacement();
    void savePlacement() const;

    // Closes with the result; the placement is written first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The section and keys that descendants may add to the placement file.
    virtual void writePlacement(class QSettings &file) const;
    virtual void readPlacement(class QSettings &file);
    // Runs the dialog's own close (the drop-down host replaces it).
    virtual void closeDialog(int result);

private:
    QVBoxLayout *m_content = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_placementRestored = false;
};
