#pragma once

// What a view's event handlers need of the document that shows the view. The
// shell gives each view its own host when it builds it; a view built without
// one (a preview, a test) marks nothing.
class TViewHost {
public:
    virtual ~TViewHost() = default;

    // A value of the view changed: the document becomes modified, the
    // navigation keys go to the controls and Save is enabled.
    virtual void viewChanged() = 0;
    // Whether the navigation keys page the view (a page was clicked) or go
    // to the focused control (an input control took the focus).
    virtual void setPageKeys(bool pageKeys) = 0;
};
