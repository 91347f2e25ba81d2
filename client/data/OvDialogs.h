#pragma once

#include <QString>

// What the database code asks of the user and shows while it works. The client's dialogs
// implement it; tools and tests answer it themselves.
class TOvDialogs
{
public:
    enum class TRetryAnswer
    {
        Retry,
        Abort
    };

    virtual ~TOvDialogs() = default;

    virtual void error(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString &question) = 0;
    // An error with the buttons Abort and Retry.
    virtual TRetryAnswer retry(const QString &text) = 0;

    // The busy message window: a stack of texts, the top one shown.
    virtual void showBusy(const QString &text) = 0;
    virtual void updateBusy(const QString &text) = 0;
    virtual void hideBusy(bool force = false) = 0;

    // A save-file dialog; an empty text when the user cancels. defaultSuffix (without its dot) is
    // appended to a typed name that has none.
    virtual QString saveFileName(const QString &title, const QString &proposedName, const QString &filter,
                                 const QString &defaultSuffix)
    {
        Q_UNUSED(title);
        Q_UNUSED(proposedName);
        Q_UNUSED(filter);
        Q_UNUSED(defaultSuffix);
        return {};
    }
};

// Answers nothing and shows nothing: declines questions, aborts retries.
class TOvSilentDialogs : public TOvDialogs
{
public:
    void error(const QString &) override {}
    void information(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    TRetryAnswer retry(const QString &) override { return TRetryAnswer::Abort; }
    void showBusy(const QString &) override {}
    void updateBusy(const QString &) override {}
    void hideBusy(bool) override {}
};
