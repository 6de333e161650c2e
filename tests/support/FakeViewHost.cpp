#include "FakeViewHost.h"

FakeViewHost::FakeViewHost()
{
    TViewHost::setInstance(this);
}

FakeViewHost::~FakeViewHost()
{
    if (TViewHost::instance() == this)
        TViewHost::setInstance(nullptr);
}

void FakeViewHost::resetMarks()
{
    modified = false;
    pageKeys = true;
    caption = QStringLiteral("/data/a1.dda");
    tabCaption = QStringLiteral("a1.dda");
    saveEnabled = false;
}
