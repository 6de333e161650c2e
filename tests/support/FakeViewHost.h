#pragma once
#include "TViewHost.h"

#include <QString>

// Stands in for the main window: one open document, its flags and captions.
// While it lives it is the view host the form engine's handlers act on.
class FakeViewHost : public TViewHost {
public:
    FakeViewHost();
    ~FakeViewHost() override;

    int documents = 1;
    bool modified = false;
    bool pageKeys = true;
    QString caption = QStringLiteral("/data/a1.dda");
    QString tabCaption = QStringLiteral("a1.dda");
    bool saveEnabled = false;
    bool valid = true;

    int documentCount() override { return documents; }
    void setActiveModified(bool m) override { modified = m; }
    void setActivePageKeys(bool p) override { pageKeys = p; }
    QString activeCaption() override { return caption; }
    void setActiveCaption(const QString &c) override { caption = c; }
    QString activeTabCaption() override { return tabCaption; }
    void setActiveTabCaption(const QString &c) override { tabCaption = c; }
    void enableSaveAction(bool e) override { saveEnabled = e; }
    bool inputValid() override { return valid; }
    void setInputValid(bool v) override { valid = v; }

    void resetMarks();
};
