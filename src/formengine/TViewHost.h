#pragma once
#include <QString>

// What the view's event handlers need of the document windows: the main
// window implements it. The handlers act on whichever document is active.
class TViewHost {
public:
    virtual ~TViewHost() = default;

    static TViewHost *instance();
    static void setInstance(TViewHost *host);

    virtual int documentCount() = 0;
    // The active document window's flags and captions.
    virtual void setActiveModified(bool modified) = 0;
    virtual void setActivePageKeys(bool pageKeys) = 0;
    virtual QString activeCaption() = 0;
    virtual void setActiveCaption(const QString &caption) = 0;
    virtual QString activeTabCaption() = 0;
    virtual void setActiveTabCaption(const QString &caption) = 0;
    // The main window's Save action.
    virtual void enableSaveAction(bool enabled) = 0;
    // The flag the input rules set and Save reads.
    virtual bool inputValid() = 0;
    virtual void setInputValid(bool valid) = 0;
};
