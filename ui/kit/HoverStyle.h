#pragma once

// The program's style: the platform's own, with the check box and radio indicators highlighted
// under the mouse where it leaves them as they are (Qt's own Fusion and Windows styles, the ones
// used without a desktop's theme), as it highlights buttons and drop-downs there.

#include <QProxyStyle>

class THoverHighlightStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                       const QWidget* AWidget) const override;
};

// Puts THoverHighlightStyle over the application's style when that style is one without a
// highlight of its own; any other style stays as it is. After the application object exists.
void UseHoverHighlightStyle();
