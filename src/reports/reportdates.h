#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The days a report covers, both included.
struct DateRange
{
    QDate from;
    QDate to;

    bool operator==(const DateRange &) const = default;
};

// The items of the "快捷日期" menu, in menu order.
enum class QuickDate
{
    Today,
    Yesterday,
    LastTwoDays,
    LastThreeDays,
    ThisWeek,
    ThisMonth,
    LastMonth,
    ThisYear,
    LastYearMonth, // "去年": the same month one year ago, not the whole previous year
};

QList<QuickDate> QuickDates();
QString QuickDateCaption(QuickDate item);
DateRange QuickDateRange(QuickDate item, const QDate &today);

// What a report window shows first: from today minus the "自动查单天数" parameter (0 when it is not a
// number) to the last day of the current month.
DateRange DefaultReportRange(const QDate &today, const QString &autoSearchDays);
