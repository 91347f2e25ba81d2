#pragma once

#include "ui/filters/ArrayFilterDataObject.h"
#include "ui/filters/DateFilterDataObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TFrmBaseEdit;
class TOvFilterCondition;
class TOvPropertyGrid;

// Opens a pop-up dialog on a data object below a field; true when it closed with OK.
using TOvFilterPopupRunner =
    std::function<bool(const QString &formClass, IOvDataObjectToString &object, int rowTag, QWidget *anchor)>;

// Carries one condition between the work filter and the property grid row bound to it.
class TOvFilterVGridEditorCtrl
{
public:
    virtual ~TOvFilterVGridEditorCtrl() = default;

    void bindRow(TOvPropertyGrid *grid, const QString &rowName);
    TOvPropertyGrid *grid() const { return m_grid; }
    const QString &rowName() const { return m_rowName; }
    int rowTag() const;

    virtual void saveToCondition(TOvFilterCondition &condition) = 0;
    // None when the work filter has no such condition.
    virtual void loadFromCondition(const TOvFilterCondition *condition) = 0;
    // Opens the row's pop-up; true when the row's value changed.
    virtual bool prepareEditor(const TOvFilterPopupRunner &, QWidget *) { return false; }

protected:
    // After a row is bound.
    virtual void rowBound() {}

    TOvPropertyGrid *m_grid = nullptr;
    QString m_rowName;
};

class TOvFilterVGridEditorCtrl_String : public TOvFilterVGridEditorCtrl
{
public:
    void saveToCondition(TOvFilterCondition &condition) override;
    void loadFromCondition(const TOvFilterCondition *condition) override;
};

class TOvFilterVGridEditorCtrl_Integer : public TOvFilterVGridEditorCtrl
{
public:
    void saveToCondition(TOvFilterCondition &condition) override;
    void loadFromCondition(const TOvFilterCondition *condition) override;
};

class TOvFilterVGridEditorCtrl_Array : public TOvFilterVGridEditorCtrl
{
public:
    TOvArrayFilterDataObject &dataObject() { return m_object; }
    void saveToCondition(TOvFilterCondition &condition) override;
    void loadFromCondition(const TOvFilterCondition *condition) override;
    bool prepareEditor(const TOvFilterPopupRunner &runner, QWidget *anchor) override;
    // Shows the object's text in the row.
    void showText();

private:
    TOvArrayFilterDataObject m_object;
};

class TOvFilterVGridEditorCtrl_Date : public TOvFilterVGridEditorCtrl
{
public:
    TOvDateFilterDataObject &dataObject();
    void saveToCondition(TOvFilterCondition &condition) override;
    void loadFromCondition(const TOvFilterCondition *condition) override;
    bool prepareEditor(const TOvFilterPopupRunner &runner, QWidget *anchor) override;
    void showText();

    virtual std::unique_ptr<TOvDateFilterDataObject> createDataObject() const;
    virtual QString popupFormClass() const { return QStringLiteral("TFrmEditDateFilter"); }

protected:
    void rowBound() override;

private:
    std::unique_ptr<TOvDateFilterDataObject> m_object;
};

class TOvFilterVGridEditorCtrl_Date3 : public TOvFilterVGridEditorCtrl_Date
{
public:
    void saveToCondition(TOvFilterCondition &condition) override;
    void loadFromCondition(const TOvFilterCondition *condition) override;
    std::unique_ptr<TOvDateFilterDataObject> createDataObject() const override;
    QString popupFormClass() const override { return QStringLiteral("TFrmEditDateFilter_Date3"); }
};

// Makes editor controllers from their class keys (case-insensitive) and keeps them.
class TOvFilterVGridEditorCtrlFactory_Concrete
{
public:
    // None for a key no controller answers.
    TOvFilterVGridEditorCtrl *create(const QString &classKey);
    int count() const { return int(m_created.size()); }

private:
    std::vector<std::unique_ptr<TOvFilterVGridEditorCtrl>> m_created;
};
