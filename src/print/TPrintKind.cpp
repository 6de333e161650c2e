#include "TPrintKind.h"

#include <array>

const TPrintKind *TPrintKind::find(const QString &extension)
{
    static const std::array<TPrintKind, 2> kinds{{
        {QStringLiteral("dda"), 18, true, true},
        {QStringLiteral("dma"), 14, false, false},
    }};
    for (const TPrintKind &kind : kinds) {
        if (kind.extension.compare(extension, Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}
