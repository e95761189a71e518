#pragma once

// Text from the configuration file or from the user, shown where Qt would guess its format.

#include <QString>

// A tooltip that shows AText as it is. Qt takes a tooltip for markup when its first line looks
// like a tag ("<h1>"), and such a text may quote a name, a folder or a load error from the file,
// so it is handed over as the markup of itself.
QString PlainToolTip(const QString& AText);
