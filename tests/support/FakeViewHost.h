#pragma once
#include "TViewHost.h"

// Stands in for the document of a view: records what the view's handlers
// asked of it.
class FakeViewHost : public TViewHost {
public:
    bool modified = false;
    int changes = 0;
    bool pageKeys = true;

    void viewChanged() override
    {
        modified = true;
        pageKeys = false;
        ++changes;
    }
    void setPageKeys(bool p) override { pageKeys = p; }

    void resetMarks();
};
