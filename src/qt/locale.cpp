/*
 * Gives the program its one platform Locale, read from the desktop's system locale: the object is
 * built on the first call to locale() and answers every later call. It upper-cases UTF-8 text,
 * reports the decimal separator, builds the short date picture with its month and day names and
 * zero digit, and formats a time in the short form.
 */
#include "platform/locale.h"

#include <QDateTime>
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

    char32_t decimalSeparator() const override { return decimalSeparator_; }

    DateFormat shortDateFormat() const override {
        DateFormat format;
        format.picture = locale_.dateFormat(QLocale::ShortFormat).toStdString();
        // Qt numbers months from 1, so month 3 goes in slot 2 of the name arrays.
        for (int month = 1; month <= 12; ++month) {
            const auto i = static_cast<std::size_t>(month - 1);
            format.shortMonthNames[i] =
                locale_.monthName(month, QLocale::ShortFormat).toStdString();
            format.longMonthNames[i] = locale_.monthName(month, QLocale::LongFormat).toStdString();
        }
        // Qt's days run from 1 (Monday) to 7 (Sunday), so slot 0 holds Monday.
        for (int day = 1; day <= 7; ++day) {
            const auto i = static_cast<std::size_t>(day - 1);
            format.shortDayNames[i] = locale_.dayName(day, QLocale::ShortFormat).toStdString();
            format.longDayNames[i] = locale_.dayName(day, QLocale::LongFormat).toStdString();
        }
        // toUcs4 yields the whole code point even where the zero digit takes two UTF-16 units; an
        // empty result falls back to an ASCII zero.
        const QList<uint> zero = locale_.zeroDigit().toUcs4();
        format.zeroDigit = zero.isEmpty() ? U'0' : zero.front();
        return format;
    }

    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
        // fromMSecsSinceEpoch gives local time, and time() drops the date, so only the clock time
        // is formatted.
        return locale_.toString(QDateTime::fromMSecsSinceEpoch(ms).time(), QLocale::ShortFormat)
            .toStdString();
    }

private:
    // Read once: a change of the desktop's locale reaches the program at its next start.
    const QLocale locale_ = QLocale::system();
    // Every refresh tick asks for it, and taking it out of the locale is a text conversion.
    const char32_t decimalSeparator_ = [this] {
        // locale_ is declared before this member, so it is already built when this initialiser
        // runs.
        const QList<uint> point = locale_.decimalPoint().toUcs4();
        return point.isEmpty() ? U'.' : static_cast<char32_t>(point.front());
    }();
};

} // namespace

const Locale& locale() {
    // A function-local static is built once, on the first call, and its start-up is thread-safe.
    static const LinuxLocale l;
    return l;
}

} // namespace platform
