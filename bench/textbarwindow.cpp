// A fairer yardstick for the gadget than a bare window: the least a Qt Widgets program does
// to show one line of text and a progress bar and keep them current once a second, with
// fonts set up as the gadget sets up its own.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <sys/statvfs.h>

namespace {

int percentUsed(const char* path) {
    struct statvfs s {};
    if (::statvfs(path, &s) != 0 || s.f_blocks == 0)
        return 0;
    return static_cast<int>(100 - s.f_bavail * 100 / s.f_blocks);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Text and bar Qt window");
    QFont font("Tahoma");
    font.setPixelSize(11);
    window.setFont(font);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("/", &window);
    auto* bar = new QProgressBar(&window);
    layout->addWidget(label);
    layout->addWidget(bar);
    window.resize(355, 62);

    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        const int used = percentUsed("/");
        bar->setValue(used);
        label->setText(QString("/  %1% used").arg(used));
    });
    refresh.start(1000);
    window.show();
    return app.exec();
}
