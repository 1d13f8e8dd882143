#include "exceldates.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A format shows a date or time when, leaving out quoted text, escaped characters, [sections] such
// as colours and locales, and padding, it has a year, month, day, hour or second.
bool IsDateFormatCode(const QString &code)
{
    static const QRegularExpression literals(u"\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."_s);
    static const QRegularExpression dateParts(u"[ymdhsYMDHS]"_s);
    return QString(code).remove(literals).contains(dateParts);
}

QString ExcelDateText(double serial, bool from1904)
{
    if (!(serial >= 0 && serial < 2958466)) // up to 9999-12-31
        return {};
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - days) * 86400);
    if (seconds == 86400) {
        ++days;
        seconds = 0;
    }
    const QTime time = QTime(0, 0).addSecs(seconds);
    if (days == 0 && !from1904)
        return time.toString(u"HH:mm:ss"_s);
    // The 1900 system counts a 29 February 1900 that never was.
    const QDate date = from1904 ? QDate(1904, 1, 1).addDays(days)
                                : QDate(1899, 12, 31).addDays(days >= 61 ? days - 1 : days);
    const QString dateText = date.toString(u"yyyy-MM-dd"_s);
    return seconds == 0 ? dateText : dateText + u' ' + time.toString(u"HH:mm:ss"_s);
}

QVariant NumberCellValue(double value, bool dateFormat, bool from1904)
{
    if (!std::isfinite(value))
        return {};
    if (dateFormat) {
        const QString date = ExcelDateText(value, from1904);
        if (!date.isEmpty())
            return date;
    }
    return value;
}
