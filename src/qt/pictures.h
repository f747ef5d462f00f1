#pragma once

#include <QIcon>
#include <QString>

// The program's pictures by name ("settings48", "stayontop32", "help", "feedback", "about",
// "exit"), drawn from our SVG sources at whatever size the screen asks for.
QIcon menuPicture(const QString& name);

// The program's icon in the sizes desktops ask for: 48, 32, 16, 64 and 128 pixels.
QIcon programIcon();
