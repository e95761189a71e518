/*
 * Draws check box and radio indicators through the wrapped style, then strokes a one-pixel border
 * in the palette's highlight colour over them, but only while the mouse is over an enabled one.
 * UseHoverHighlightStyle installs the proxy only when the application style is named fusion or
 * windows, and it wraps a freshly created style of that name.
 */
#include "ui/kit/HoverStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

void THoverHighlightStyle::drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption,
                                         QPainter* APainter, const QWidget* AWidget) const {
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
    if ((AElement != PE_IndicatorCheckBox && AElement != PE_IndicatorRadioButton) ||
        !AOption->state.testFlag(State_MouseOver) || !AOption->state.testFlag(State_Enabled))
        return;
    // The indicator's border in the highlight colour, as the style's buttons and drop-downs take
    // on a lighter face.
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing);
    APainter->setPen(QPen(AOption->palette.color(QPalette::Highlight), 1.0));
    APainter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel antialiased line on pixel centres inside the option
    // rectangle, so it is not cut at the edges.
    const QRectF border = QRectF(AOption->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (AElement == PE_IndicatorRadioButton)
        APainter->drawEllipse(border);
    else
        APainter->drawRoundedRect(border, 1.5, 1.5);
    APainter->restore();
}

void UseHoverHighlightStyle() {
    const QString base = QApplication::style()->name();
    if (base.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0 &&
        base.compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0)
        return;
    // If the factory returns null, the current style stays.
    if (QStyle* style = QStyleFactory::create(base))
        QApplication::setStyle(new THoverHighlightStyle(style)); // each takes the one below
}
