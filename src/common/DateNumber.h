#pragma once
#include <QDateTime>

// Dates as day numbers counted from 1899-12-30, the time of day as the fraction.
// This is the form the download files and the logger's day counter use.
namespace DateNumber {
double fromDateTime(const QDateTime& local);
// The same for a wall-clock date and time of day, without building a QDateTime.
double fromWallClock(const QDate& date, const QTime& time);
QDateTime toDateTime(double dayNumber);
// The calendar date of dayNumber alone: without the time-zone look-up a local QDateTime
// makes, which costs a file system call each time.
QDate toDate(double dayNumber);
// Midnight of the day that holds dayNumber.
double wholeDay(double dayNumber);
// Sunday = 1 .. Saturday = 7.
int weekday(double dayNumber);
// Hour of day 0..23 of dayNumber (rounded to the second first, so 18:00 minus a hair is 18).
int hourOfDay(double dayNumber);
// Seconds since midnight of a local time.
double secondsSinceMidnight(const QDateTime& local);
}
