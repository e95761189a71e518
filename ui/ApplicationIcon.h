#pragma once

// The program's own picture: the icon that the desktop entry names, drawn at the sizes the
// build renders from data/icons and carried in the program's resources.

#include <QIcon>

QIcon ApplicationIcon();
