#pragma once
#include <QProxyStyle>

// The program's style at a zoom factor: the parts a style draws at fixed
// pixel sizes (check box and radio indicators, a list's arrow button, scroll
// bars) grow with the zoom, so that they keep their proportion to the text
// and stay sharp, being drawn at the larger size rather than stretched.
class TZoomStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One shared style per factor, living as long as the application.
    static QStyle *forFactor(qreal factor);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;

    qreal factor() const { return m_factor; }

private:
    TZoomStyle(const QString &baseStyle, qreal factor);
    int scaled(int pixels) const { return qRound(pixels * m_factor); }

    qreal m_factor;
};
