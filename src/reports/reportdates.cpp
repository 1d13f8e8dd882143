/*
 * Maps the "快捷日期" menu items to captions and to inclusive date ranges counted from a given today.
 * It also works out the range a report window opens with. Two helpers move any day to the first or
 * last day of its month.
 */
#include "reportdates.h"

using namespace Qt::StringLiterals;

namespace {

QDate firstOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate lastOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

} // namespace

QList<QuickDate> QuickDates()
{
    using enum QuickDate;
    return {Today,     Yesterday, LastTwoDays, LastThreeDays, ThisWeek,
            ThisMonth, LastMonth, ThisYear,    LastYearMonth};
}

QString QuickDateCaption(QuickDate item)
{
    switch (item) {
    case QuickDate::Today:
        return u"今日"_s;
    case QuickDate::Yesterday:
        return u"昨天"_s;
    case QuickDate::LastTwoDays:
        return u"近两日"_s;
    case QuickDate::LastThreeDays:
        return u"近三日"_s;
    case QuickDate::ThisWeek:
        return u"今周"_s;
    case QuickDate::ThisMonth:
        return u"今月"_s;
    case QuickDate::LastMonth:
        return u"上月"_s;
    case QuickDate::ThisYear:
        return u"今年"_s;
    case QuickDate::LastYearMonth:
        return u"去年"_s;
    }
    // Reached only for a value outside the enum; the same holds for the fallback range below.
    return {};
}

DateRange QuickDateRange(QuickDate item, const QDate &today)
{
    switch (item) {
    case QuickDate::Today:
        return {today, today};
    case QuickDate::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case QuickDate::LastTwoDays:
        return {today.addDays(-1), today};
    case QuickDate::LastThreeDays:
        return {today.addDays(-2), today};
    case QuickDate::ThisWeek: {
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday). A Thursday (4) steps back 3 days, so the
        // week always runs Monday to Sunday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case QuickDate::ThisMonth:
        return {firstOfMonth(today), lastOfMonth(today)};
    case QuickDate::LastMonth: {
        // Moving to the 1st before stepping back avoids clamping. A today on the 31st would
        // otherwise land on a day the shorter month lacks.
        const QDate month = firstOfMonth(today).addMonths(-1);
        return {month, lastOfMonth(month)};
    }
    case QuickDate::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case QuickDate::LastYearMonth: {
        // Only one month is covered: the current month's 1st, a year back, through that month's
        // last day.
        const QDate month = firstOfMonth(today).addYears(-1);
        return {month, lastOfMonth(month)};
    }
    }
    return {today, today};
}

DateRange DefaultReportRange(const QDate &today, const QString &autoSearchDays)
{
    // The text is trimmed, so " 7 " starts the range 7 days back. Text that is not a number gives
    // 0, so the range starts today.
    return {today.addDays(-autoSearchDays.trimmed().toInt()), lastOfMonth(today)};
}
