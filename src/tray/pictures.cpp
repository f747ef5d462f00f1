/*
 * Loads icons from the Qt resource tree; the program icon carries pixmaps drawn at five sizes from
 * one drawing.
 */
#include "tray/pictures.h"

#include <QPixmap>

QIcon MenuPicture(const QString& name) {
    return QIcon(":/volumetta/icons/" + name + ".svg");
}

QIcon ProgramIcon() {
    const QIcon drawing(":/volumetta/icons/volumetta.svg");
    QIcon icon;
    for (int size : {48, 32, 16, 64, 128})
        icon.addPixmap(drawing.pixmap(size, size));
    return icon;
}
