/*
 * Keeps each setting in a public field: setters store into it and getters read it back, so a test
 * can preset what a view will ask and look at what it reported, without a window.
 */
#pragma once
#include "TViewHost.h"

// Stands in for the main window while a view is built and bound.
class FakeViewHost : public TViewHost {
public:
    int documents = 1;
    bool modified = false;
    bool pageKeys = true;
    bool valid = true;
    // No getter returns this; a test reads the field itself.
    bool saveEnabled = false;
    QString caption = QStringLiteral("doc");
    QString tabCaption = QStringLiteral("doc");

    int documentCount() override { return documents; }
    void setActiveModified(bool m) override { modified = m; }
    void setActivePageKeys(bool k) override { pageKeys = k; }
    QString activeCaption() override { return caption; }
    void setActiveCaption(const QString &c) override { caption = c; }
    QString activeTabCaption() override { return tabCaption; }
    void setActiveTabCaption(const QString &c) override { tabCaption = c; }
    void enableSaveAction(bool e) override { saveEnabled = e; }
    bool inputValid() override { return valid; }
    void setInputValid(bool v) override { valid = v; }
};
