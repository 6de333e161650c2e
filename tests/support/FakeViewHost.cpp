/*
 * Puts the change marks back to their initial values; valid keeps its own.
 */
#include "FakeViewHost.h"

void FakeViewHost::resetMarks()
{
    modified = false;
    changes = 0;
    pageKeys = true;
}
