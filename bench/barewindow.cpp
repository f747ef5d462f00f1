// The yardstick for the gadget's start: the least a Qt Widgets program does before its
// first window is on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(200, 100);
    window.show();
    return app.exec();
}
