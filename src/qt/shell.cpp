#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

class DesktopShell final : public Shell {
public:
    void open(const std::string& target) const override {
        const QString text = QString::fromStdString(target);
        // A local file goes to the desktop's default viewer; anything else is an address.
        const QUrl url = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text) : QUrl(text);
        QDesktopServices::openUrl(url);
    }

    bool startProgram(const std::string& path) const override {
        return QProcess::startDetached(QString::fromStdString(path), {});
    }
};

} // namespace

const Shell& shell() {
    static const DesktopShell s;
    return s;
}

} // namespace platform
