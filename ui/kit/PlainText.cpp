/*
 * Escapes a text only when Qt would take it for rich text; any other text passes unchanged.
 */
#include "ui/kit/PlainText.h"

#include <QTextDocument>

QString PlainToolTip(const QString& AText) {
    return Qt::mightBeRichText(AText) ? Qt::convertFromPlainText(AText) : AText;
}
