/*
 * Strips characters up to U+0020 from both ends of a text; empty text counts as blank.
 */
#include "CertificateTitles.h"

namespace {
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}
}

QString trimSpaces(const QString &text)
{
    int first = 0;
    int last = int(text.size()) - 1;
    while (first <= last && isTrimmed(text.at(first)))
        ++first;
    while (last >= first && isTrimmed(text.at(last)))
        --last;
    // When everything was stripped, first is last + 1 and the length 0.
    return text.mid(first, last - first + 1);
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (!isTrimmed(c))
            return false;
    }
    return true;
}
