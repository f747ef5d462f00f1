#include "qt/pictures.h"

#include <QPixmap>

QIcon menuPicture(const QString& name) {
    return QIcon(":/volumetta/icons/" + name + ".svg");
}

QIcon programIcon() {
    // Drawn once: the application, its tray icon and the update notice all ask for it, and
    // drawing the five sizes was a good part of the start. Kept to the end of the process,
    // since pixmaps must not outlive the application object's graphics.
    static const QIcon* const icon = [] {
        const QIcon drawing(":/volumetta/icons/volumetta.svg");
        auto* sizes = new QIcon;
        for (int size : {48, 32, 16, 64, 128})
            sizes->addPixmap(drawing.pixmap(size, size));
        return sizes;
    }();
    return *icon;
}
