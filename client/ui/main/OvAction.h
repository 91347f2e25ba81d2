#pragma once

#include <QAction>

#include <functional>

// A command of the main window. Several commands share a shortcut (each page has its own "New
// Task" on Ins); when more than one of them is enabled the press goes to a resolver instead of
// being dropped as ambiguous, and the resolver runs the first enabled one.
class TOvAction : public QAction
{
    Q_OBJECT

public:
    using TResolver = std::function<void(TOvAction *pressed)>;

    explicit TOvAction(QObject *parent = nullptr) : QAction(parent) {}

    void setAmbiguityResolver(TResolver resolver) { m_resolver = std::move(resolver); }
    // The command code the serving controller handles it under; 0 for none.
    int commandCode() const { return m_code; }
    void setCommandCode(int code) { m_code = code; }

protected:
    bool event(QEvent *event) override;

private:
    TResolver m_resolver;
    int m_code = 0;
};
