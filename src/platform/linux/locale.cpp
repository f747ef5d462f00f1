#include "platform/locale.h"

#include <QLocale>
#include <QString>

namespace platform {
namespace {

class LinuxLocale final : public Locale {
public:
    std::string toUpper(const std::string& utf8) const override {
        return locale_.toUpper(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
            .toStdString();
    }

    char32_t decimalSeparator() const override {
        const QList<uint> point = locale_.decimalPoint().toUcs4();
        return point.isEmpty() ? U'.' : point.front();
    }

private:
    // Read once: a change of the desktop's locale reaches the program at its next start.
    const QLocale locale_ = QLocale::system();
};

} // namespace

const Locale& locale() {
    static const LinuxLocale l;
    return l;
}

} // namespace platform
