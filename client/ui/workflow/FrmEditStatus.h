#pragma once

#include "ui/editors/FrmBaseEdit.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The status dialog: name, the completion it stands for (a strong value or a range), colour,
// picture, checklist status, notifications and whether it is offered.
class TFrmEditStatus : public TFrmBaseEdit
{
    Q_OBJECT

public:
    TFrmEditStatus(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    // The workflow a new status joins (the workflow editor hands it in).
    void setStatusGroupId(qint64 id) { m_groupId = id; }
    qint64 statusGroupId() const { return m_groupId; }
    // Replaces the picture (the image field's commands use it).
    void setBitmap(const QImage &image);
    QImage bitmap() const { return m_bitmap; }

    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *completeCheck() const { return m_complete; }
    QRadioButton *strongRadio() const { return m_strong; }
    QSpinBox *strongSpin() const { return m_strongValue; }
    QRadioButton *rangeRadio() const { return m_range; }
    QSpinBox *rangeMinSpin() const { return m_rangeMin; }
    QSpinBox *rangeMaxSpin() const { return m_rangeMax; }
    QComboBox *checklistCombo() const { return m_ocxml; }
    QComboBox *draftCombo() const { return m_draft; }
    QCheckBox *activeCheck() const { return m_active; }

    QString editCaption() const override { return QStringLiteral("Edit Status"); }
    QString newCaption() const override { return QStringLiteral("Create Status"); }
    QString targetTable() const override { return QStringLiteral("statuses"); }
    QString sourceView() const override { return QStringLiteral("mv_statuses"); }
    int insertedEventCode() const override { return 35; }
    int updatedEventCode() const override { return 36; }
    void clearFields() override;
    void loadFields() override;
    void fillStatement() override;
    void afterStatements() override;
    TOvCheck validate() override;

private:
    class TOvStatusEditData data() const;
    void showData(const class TOvStatusEditData &data);
    void updateEnabling();
    void showColor();

    qint64 m_groupId = -1;
    QImage m_bitmap;
    quint32 m_color = 0;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_complete = nullptr;
    QRadioButton *m_strong = nullptr;
    QSpinBox *m_strongValue = nullptr;
    QRadioButton *m_range = nullptr;
    QSpinBox *m_rangeMin = nullptr;
    QSpinBox *m_rangeMax = nullptr;
    QPushButton *m_colorButton = nullptr;
    QToolButton *m_image = nullptr;
    QComboBox *m_ocxml = nullptr;
    QComboBox *m_draft = nullptr;
    QCheckBox *m_active = nullptr;
};
