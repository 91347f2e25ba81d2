#pragma once

#include "data/OvEvents.h"
#include "fb/FbQuery.h"
#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvDataObject.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

// An in-memory role for data-object mode.
class TEditorRoleObject : public IOvDataObjectToString
{
public:
    QString name;
    QString dataObjectToString() const override { return name; }
};

// An editor of shared roles with two checked fields on two pages, extra statements that a test
// can add, and a record of the operations the base ran.
class TEditorProbe : public TFrmBaseEdit
{
    Q_OBJECT

public:
    TEditorProbe(Tdm_db &dm, TOvDialogs &dialogs) : TFrmBaseEdit(dm, dialogs)
    {
        auto *tabs = new QTabWidget(this);
        auto *first = new QWidget;
        auto *second = new QWidget;
        auto *firstForm = new QFormLayout(first);
        auto *secondForm = new QFormLayout(second);
        name = new QLineEdit;
        name->setObjectName(QStringLiteral("eName"));
        code = new QLineEdit;
        code->setObjectName(QStringLiteral("eCode"));
        firstForm->addRow(QStringLiteral("Name:"), name);
        secondForm->addRow(QStringLiteral("Code:"), code);
        tabs->addTab(first, QStringLiteral("First"));
        tabs->addTab(second, QStringLiteral("Second"));
        pages = tabs;
        contentLayout()->addWidget(tabs);
        watchChanges();
    }

    QString editCaption() const override { return QStringLiteral("Edit probe"); }
    QString newCaption() const override { return QStringLiteral("New probe"); }
    QString targetTable() const override { return QStringLiteral("access_groups"); }
    QString sourceView() const override { return QStringLiteral("mv_access_groups"); }
    int insertedEventCode() const override { return OvEventCode::RoleCreated; }
    int updatedEventCode() const override { return OvEventCode::RoleChanged; }
    void clearFields() override
    {
        calls << QStringLiteral("clear");
        name->clear();
        code->setText(QStringLiteral("x"));
    }
    void afterCopyLoaded() override
    {
        calls << QStringLiteral("copy");
        name->setText(name->text() + QStringLiteral(" (copy)"));
    }
    void loadFields() override
    {
        calls << QStringLiteral("fields");
        if (dataObjectMode())
            name->setText(static_cast<TEditorRoleObject *>(dataObject())->name);
        else
            name->setText(readQuery().value(QStringLiteral("NAME")).toString());
    }
    void loadDetails() override { calls << QStringLiteral("details"); }
    void fillStatement() override
    {
        if (dataObjectMode()) {
            static_cast<TEditorRoleObject *>(dataObject())->name = name->text();
            return;
        }
        builder().setString(QStringLiteral("name"), name->text());
        if (!editing())
            builder().setInteger(QStringLiteral("is_default"), 0);
    }
    void addStatements() override
    {
        for (const QString &sql : std::as_const(extra))
            addStatement(sql);
    }
    void afterStatements() override { calls << QStringLiteral("after"); }
    void postExtraEvents() override
    {
        if (eventManager())
            eventManager()->post(OvEventCode::PermissionsChanged, 0);
    }
    TOvCheck validate() override
    {
        if (name->text().isEmpty())
            return {QStringLiteral("You need to fill 'Name'"), name->objectName()};
        if (code->text().isEmpty())
            return {QStringLiteral("You need to fill 'Code'"), code->objectName()};
        return {};
    }

    QLineEdit *name = nullptr;
    QLineEdit *code = nullptr;
    QTabWidget *pages = nullptr;
    QStringList extra;
    QStringList calls;
};
