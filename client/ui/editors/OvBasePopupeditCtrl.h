#pragma once

#include <QAction>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class IOvDataObjectToString;
class TFrmBaseEdit;

// Hosts an editor inside a drop-down field: the field shows the data object as text, its
// drop-down button opens the editor on the object below the field, and Ok writes the editor's
// values into the object. The drop-down's size is kept in the editor's placement file.
class TOvBasePopupeditCtrl : public QObject
{
    Q_OBJECT

public:
    using TCallback = std::function<void(TOvBasePopupeditCtrl &control)>;

    explicit TOvBasePopupeditCtrl(QObject *parent = nullptr);
    ~TOvBasePopupeditCtrl() override;

    TFrmBaseEdit *popupEditForm() const { return m_form; }
    void setPopupEditForm(TFrmBaseEdit *form) { m_form = form; }
    // The field: read-only for typing; a drop-down button is added to it.
    QLineEdit *popupProp() const { return m_field; }
    void setPopupProp(QLineEdit *field);
    IOvDataObjectToString *dataObject() const { return m_object; }
    // Shows the object's text in the field.
    void setDataObject(IOvDataObjectToString *object);
    const QString &iniSection() const { return m_iniSection; }
    void setIniSection(const QString &section) { m_iniSection = section; }
    void setBeforeOpen(TCallback callback) { m_beforeOpen = std::move(callback); }
    void setAfterAccept(TCallback callback) { m_afterAccept = std::move(callback); }

    // Opens the drop-down and returns when it closes; true when it closed with Ok.
    bool popup();
    bool isOpen() const { return m_open; }
    // Called by the editor: closes the drop-down with or without Ok.
    void closePopup(bool accepted);

    static constexpr const char *PopupHeightKey = "PopupHeight";
    static constexpr const char *PopupWidthKey = "PopupWidth";

private:
    void showObjectText();

    QPointer<TFrmBaseEdit> m_form;
    QPointer<QLineEdit> m_field;
    QPointer<QAction> m_dropButton;
    IOvDataObjectToString *m_object = nullptr;
    QString m_iniSection = QStringLiteral("Popup");
    TCallback m_beforeOpen;
    TCallback m_afterAccept;
    bool m_open = false;
    bool m_accepted = false;
};
