#pragma once
#include "ReportProject.h"
#include <QImage>

// Renders report pages into pictures: the page pictures of the on-screen
// form (static drawing only) and the maker's previews of printed pages.
class PageRenderer {
public:
    static QImage render(const ReportProject &project, int page, qreal scale, const ReportParameters &parameters,
                         bool drawStatic, bool drawFields);
    static void save(const QImage &image, const QString &path, bool grey);
};
