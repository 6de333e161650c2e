#pragma once
#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// The zoom of a built view. The builder notes where it placed each control
// and which picture each page shows; a zoom then scales every control's
// place and font from those notes, has the pages' pictures decoded at the
// new size (shared per kind, as at 100 %), and draws check boxes, list
// arrows and scroll bars through a style of the same scale. Nothing is read
// back from the controls and no value changes: only how large they are.
// At 1.0 the view is exactly as the builder made it.
class TViewZoom {
public:
    static constexpr qreal Minimum = 0.5;
    static constexpr qreal Maximum = 3.0;
    // The steps of zooming in and out, from Minimum to Maximum.
    static const QList<qreal> &steps();
    static qreal nextStep(qreal factor);       // the next larger step (Maximum at most)
    static qreal previousStep(qreal factor);   // the next smaller step (Minimum at least)
    static qreal clamp(qreal factor);

    // Called by the builder for each control and page it places.
    static void rememberPlace(QWidget *control);
    // A page and the picture it shows (empty for none).
    static void rememberPage(QWidget *page, const QString &picture);

    // Scales the view of panel (its direct children that the builder placed).
    static void apply(QWidget *panel, qreal factor);
    static qreal factor(const QWidget *panel);
    // The height of the view's first page at 100 % (0 without pages).
    static int pageHeight(const QWidget *panel);
    // The view's extent at 100 %.
    static QSize baseSize(const QWidget *panel);
};
