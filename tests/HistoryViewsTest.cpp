/*
 * Compares what the copy command prints for a period of the history with what it prints for the
 * imported files, and draws a year of thirty ports in five views. The copy tests import into the
 * default history, run the command in this process and pick the hour and day rows out of its text.
 * As they share that one history on disk, it is removed before and after each test, and between
 * rounds that need an empty one. The drawing test skips the store and hands a made-up series
 * straight to the renderer.
 */
#include "support/CapturedRun.h"
#include "support/FullFile.h"
#include "support/HistoryFiles.h"
#include "support/TimeZone.h"

#include "cli/Commands.h"
#include "files/LoadedFile.h"
#include "history/HistoryStore.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Views, copy and print of a period of the history, next to the same of the files it holds.
class HistoryViews : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override { forgetHistory(); }
    void TearDown() override { forgetHistory(); }

    // Removes the whole folder of the default path, with whatever else is in it. import() and the
    // copy command both go to that path, so leftovers of one test would change the next one's
    // output.
    static void forgetHistory() { QDir(QFileInfo(HistoryStore::defaultPath()).path()).removeRecursively(); }

    // A skipped file fails as well, so importing the same file twice needs forgetHistory() in
    // between. The assertions end only this helper; the calling test runs on, marked as failed.
    static void import(const QString& path)
    {
        HistoryStore store;
        ASSERT_FALSE(store.open(HistoryStore::Access::Write));
        const ImportReport report = store.importFile(path);
        ASSERT_FALSE(report.failure) << report.failure->text().toStdString();
        ASSERT_TRUE(report.skipped.isEmpty()) << report.skipped.toStdString();
    }

    QString write(const QString& name, const DownloadFileMaker& maker, const QDateTime& downloaded)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(DownloadFileMaker::write(path, maker.memoryImageFile(), downloaded));
        return path;
    }

    // Runs the command in this process and catches its exit code, its output and its error text,
    // so no program has to be started.
    static CapturedRun copy(const QStringList& args)
    {
        return CapturedRun::of([&] { return Commands::copy(args); });
    }

    // The history's copy of the hours from..to (local "YYYY-MM-DDTHH"), in unit u.
    static CapturedRun historyCopy(const QString& from, const QString& to, int unit, const QStringList& more = {})
    {
        return copy(QStringList{QStringLiteral("--history"), QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                                QStringLiteral("--unit"), QString::number(unit)} +
                    more);
    }

    static CapturedRun fileCopy(const QString& path, int unit)
    {
        return copy({path, QStringLiteral("--unit"), QString::number(unit)});
    }
};

QString hourText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH")); }

// The first and the last hour row of a copy text, as the history's --from and --to name them.
std::pair<QString, QString> hourSpan(const QByteArray& copyText)
{
    // An hour row begins like "2011-05-31 08:00": a dash at index 4, a blank at index 10 and more
    // than 16 characters. Its first 13 characters become "2011-05-31T08". A day row has a tab
    // after its date and is passed over.
    QStringList hours;
    for (const QByteArray& line : copyText.split('\n'))
        if (line.size() > 16 && line[4] == '-' && line[10] == ' ')
            hours << QString::fromLatin1(line.left(13)).replace(QLatin1Char(' '), QLatin1Char('T'));
    // Without hour rows both texts are empty, which makes the copy that uses them fail rather than
    // cover some other period.
    return hours.isEmpty() ? std::pair<QString, QString>{} : std::pair{hours.first(), hours.last()};
}

TEST_F(HistoryViews, TheCopyOfAnImportedFileIsTheFilesOwnInEveryUnit)
{
    FullFile full;
    const QString small = write(QStringLiteral("small.CSV"), HistoryFiles::loggerDownload(77, 30), HistoryFiles::downloadTime());
    for (const QString& path : {full.path(), small}) {
        // Leaves just one logger in the history, as the copy command asks for --logger when there
        // are several.
        forgetHistory();
        import(path);
        for (int unit = 0; unit <= 3; ++unit) {
            SCOPED_TRACE(QStringLiteral("%1, unit %2").arg(QFileInfo(path).fileName()).arg(unit).toStdString());
            const CapturedRun own = fileCopy(path, unit);
            ASSERT_EQ(own.code, 0) << own.err.toStdString();
            const auto [first, last] = hourSpan(own.out);
            // The last hour is named by its start and still belongs to the period, so the file's
            // own first and last rows give exactly its span.
            const CapturedRun history = historyCopy(first, last, unit);
            ASSERT_EQ(history.code, 0) << history.err.toStdString();
            EXPECT_EQ(history.out.toStdString(), own.out.toStdString());
        }
    }
}

TEST_F(HistoryViews, TwoDownloadsInEitherOrderGiveTheLaterOnesCopy)
{
    // The later download holds the earlier one's 30 hours and 20 more.
    const QDateTime early = HistoryFiles::downloadTime();
    const QString earlier = write(QStringLiteral("a.CSV"), HistoryFiles::loggerDownload(77, 30), early);
    // Twenty hours more and a time twenty hours later give both files the same first hour.
    const QString later = write(QStringLiteral("b.CSV"), HistoryFiles::loggerDownload(77, 50), early.addSecs(20 * 3600));
    const CapturedRun own = fileCopy(later, 2);
    ASSERT_EQ(own.code, 0);
    const auto [first, last] = hourSpan(own.out);
    // If the last import won, the second order would print the earlier file's names and its open
    // last hour.
    for (const auto& order : {QStringList{earlier, later}, QStringList{later, earlier}}) {
        SCOPED_TRACE(QFileInfo(order.first()).fileName().toStdString() + " first");
        forgetHistory();
        for (const QString& path : order)
            import(path);
        const CapturedRun history = historyCopy(first, last, 2);
        ASSERT_EQ(history.code, 0) << history.err.toStdString();
        EXPECT_EQ(history.out.toStdString(), own.out.toStdString());
    }
}

// The rows of a copy text that stand for hours: their time texts and their first port's value.
std::vector<std::pair<QString, double>> hourRows(const QByteArray& copyText)
{
    // Rows are recognised as in hourSpan. The value is the text after the first tab; a missing or
    // unreadable one becomes 0.
    std::vector<std::pair<QString, double>> rows;
    for (const QByteArray& line : copyText.split('\n'))
        if (line.size() > 16 && line[4] == '-' && line[10] == ' ')
            rows.push_back({QString::fromLatin1(line.left(16)), line.split('\t').value(1).toDouble()});
    return rows;
}

// The tab after the date keeps the hour rows of the same day out. A day without a row gives -1, so
// that a lost day fails against the sum of its hours.
double dayRow(const QByteArray& copyText, const char* day)
{
    for (const QByteArray& line : copyText.split('\n'))
        if (line.startsWith(QByteArray(day) + '\t'))
            return line.split('\t').value(1).toDouble();
    return -1;
}

TEST_F(HistoryViews, AcrossADaylightSavingChangeEachHourStandsAtItsTrueLocalTime)
{
    const TimeZone berlin("Europe/Berlin");
    // 50 hours up to 2011-03-28 06:20: the clock went from 02:00 to 03:00 on the 27th.
    const QString path = write(QStringLiteral("spring.CSV"), HistoryFiles::loggerDownload(77, 50),
                               QDateTime(QDate(2011, 3, 28), QTime(6, 20)));
    import(path);
    const CapturedRun own = fileCopy(path, 0);
    HistoryStore store;
    ASSERT_FALSE(store.open(HistoryStore::Access::Read));
    // The span comes from the store and not from the file's copy. The file counts straight through
    // the hour the clock skipped, so its labels after the change do not name the hours that the
    // history knows.
    const LoggerHours::Port held = store.loggers().value().at(0).ports.at(0);
    const CapturedRun history = historyCopy(hourText(QDateTime::fromSecsSinceEpoch(held.firstHour)),
                                            hourText(QDateTime::fromSecsSinceEpoch(held.lastHour)), 0);
    ASSERT_EQ(history.code, 0) << history.err.toStdString();

    // The file counts its hours on from its start; the history has no 02:00 on the 27th, and
    // the same hours (50 rows, the same values in the same order).
    const auto fileRows = hourRows(own.out);
    const auto historyRows = hourRows(history.out);
    ASSERT_EQ(historyRows.size(), fileRows.size());
    bool fileHasSkippedHour = false;
    for (size_t i = 0; i < fileRows.size(); ++i) {
        EXPECT_EQ(historyRows[i].second, fileRows[i].second) << i;
        EXPECT_NE(historyRows[i].first, QStringLiteral("2011-03-27 02:00"));
        fileHasSkippedHour = fileHasSkippedHour || fileRows[i].first == QStringLiteral("2011-03-27 02:00");
        // Parsed as local time, so secsTo() measures real time: 01:00 to 03:00 on the 27th is 3600
        // seconds, though the labels are two hours apart.
        const QDateTime shown = QDateTime::fromString(historyRows[i].first, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (i > 0) { // consecutive rows are an hour apart in real time
            EXPECT_EQ(QDateTime::fromString(historyRows[i - 1].first, QStringLiteral("yyyy-MM-dd HH:mm")).secsTo(shown), 3600)
                << historyRows[i].first.toStdString();
        }
    }
    // Shows that the download really spans the change; without this the check for a missing 02:00
    // would hold for any file.
    EXPECT_TRUE(fileHasSkippedHour);
    // The day of the change has 23 hours, every one counted in its day.
    double sum27 = 0;
    int hours27 = 0;
    for (const auto& [time, value] : historyRows)
        if (time.startsWith(QStringLiteral("2011-03-27"))) {
            sum27 += value;
            ++hours27;
        }
    EXPECT_EQ(hours27, 23);
    // Both numbers are read back from printed text, so they are compared with a small tolerance.
    EXPECT_NEAR(dayRow(history.out, "2011-03-27"), sum27, 0.01);
}

TEST_F(HistoryViews, AnHourTheClockRepeatsShowsTwice)
{
    const TimeZone berlin("Europe/Berlin");
    // The clock went back from 03:00 to 02:00 on 2011-10-30.
    const QString path = write(QStringLiteral("autumn.CSV"), HistoryFiles::loggerDownload(77, 40),
                               QDateTime(QDate(2011, 10, 31), QTime(0, 20)));
    import(path);
    // Plain dates cover whole days, the last one included. Of the 40 hours, one falls on the 31st,
    // 25 on the 30th and the first 14 on the 29th.
    const CapturedRun history = historyCopy(QStringLiteral("2011-10-29"), QStringLiteral("2011-10-30"), 0);
    ASSERT_EQ(history.code, 0) << history.err.toStdString();
    int twoOClock = 0;
    int hours30 = 0;
    for (const auto& [time, value] : hourRows(history.out)) {
        // The row text carries no offset from UTC, so the hours before and after the change read
        // the same and are counted by their equal text.
        twoOClock += time == QStringLiteral("2011-10-30 02:00");
        hours30 += time.startsWith(QStringLiteral("2011-10-30"));
    }
    EXPECT_EQ(twoOClock, 2);
    EXPECT_EQ(hours30, 25);
}

TEST_F(HistoryViews, BadPeriodsAndLoggersExitWithTwo)
{
    import(write(QStringLiteral("a.CSV"), HistoryFiles::loggerDownload(77, 30), HistoryFiles::downloadTime()));
    import(write(QStringLiteral("b.CSV"), HistoryFiles::loggerDownload(78, 30), HistoryFiles::downloadTime()));
    const QString day = QStringLiteral("2011-05-31");
    // The messages are compared by their beginning. x.CSV is never written, which shows that a
    // wrong mix of options is reported before a file is looked for. The two loggers share the name
    // Rig 7, so only the serial number tells them apart.
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{QStringLiteral("--history"), QStringLiteral("--from"), QStringLiteral("2011-02-30"), QStringLiteral("--to"), day},
         "orva copy: --from '2011-02-30' is not a date (YYYY-MM-DD or YYYY-MM-DDTHH)"},
        {{QStringLiteral("--history"), QStringLiteral("--from"), day, QStringLiteral("--to"), QStringLiteral("2011-05-31T24")},
         "orva copy: --to '2011-05-31T24' is not a date"},
        {{QStringLiteral("--history"), QStringLiteral("--from"), day, QStringLiteral("--to"), QStringLiteral("2011-05-30")},
         "orva copy: --to 2011-05-30 lies before --from 2011-05-31"},
        {{QStringLiteral("--history"), QStringLiteral("--from"), day}, "orva copy: --history needs --from DATE and --to DATE"},
        {{QStringLiteral("x.CSV"), QStringLiteral("--logger"), QStringLiteral("77")}, "orva copy: --logger needs --history"},
        {{QStringLiteral("--history"), QStringLiteral("--from"), day, QStringLiteral("--to"), day},
         "orva copy: the history holds several loggers; choose one with --logger NAME|SERIAL: Rig 7 (serial 77), Rig 7 (serial 78)"},
        {{QStringLiteral("--history"), QStringLiteral("--logger"), QStringLiteral("Rig 8"), QStringLiteral("--from"), day,
          QStringLiteral("--to"), day},
         "orva copy: the history holds no logger 'Rig 8'; it holds Rig 7 (serial 77), Rig 7 (serial 78)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CapturedRun r = copy(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(c.said)) << r.err.toStdString();
        // An error must leave the output empty, so that a caller never takes half a copy for a
        // result.
        EXPECT_EQ(r.out, QByteArray());
    }
    // Named by its serial number, one of the two is shown.
    const CapturedRun chosen = copy({QStringLiteral("--history"), QStringLiteral("--logger"), QStringLiteral("78"),
                                     QStringLiteral("--from"), day, QStringLiteral("--to"), day});
    EXPECT_EQ(chosen.code, 0) << chosen.err.toStdString();
}

// A year of 30 ports, every hour 1.5 Ah, as the history would answer it.
UsageSeries yearOf30Ports()
{
    std::vector<UsageSeries::Port> ports;
    for (int p = 1; p <= 30; ++p)
        ports.push_back({p, QStringLiteral("Port %1").arg(p), 20000 + p, 230, 0.9f, true});
    const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    UsageSeries year(start, 8760, ports);
    // The meter rises by 15 counts for 1.5 Ah. As 1.5 is exact in binary, the sums over the year
    // are exact too and can be compared without a tolerance.
    for (int p = 0; p < 30; ++p)
        for (int h = 0; h < 8760; ++h)
            year.at(p, h) = {1000 + 15 * h, 1.5f};
    year.setDeviceName(QStringLiteral("Plant"));
    return year;
}

TEST_F(HistoryViews, AYearOfThirtyPortsShowsInEveryView)
{
    const UsageSeries year = yearOf30Ports();
    for (ViewButton view : {ViewButton::Totals, ViewButton::Detail, ViewButton::Daily, ViewButton::Hourly, ViewButton::Weekdays}) {
        SCOPED_TRACE(int(view));
        ImageTarget picture(1200, 900);
        EditorRows editors;
        LoggerState logger;
        // A fresh, empty file for each view: the totals checked below were put there by this
        // drawing and not by the one before.
        auto file = std::make_unique<LoadedFile>();
        RenderContext ctx(picture, editors, logger, *file);
        ctx.view = view;
        ctx.unit = DisplayUnit::Current;
        // Only the address is kept, so the series must outlive the context.
        ctx.series = &year;
        // A view asks for its height in twips, and the picture is resized in pixels: the height is
        // divided by the twips per pixel, while the width stays at 1200.
        ctx.setPictureHeight = [&](double twips) { picture.setSize(1200, int(twips / picture.twipsPerPixelY())); };
        picture.resetScale();
        // The steps go in this order: prepare the frame, start the picture, draw the view. Totals
        // and dates are read only after the drawing.
        RenderFrame::prepare(ctx);
        RenderFrame::startPicture(ctx);
        FileView::render(ctx);
        EXPECT_FALSE(ctx.noData);
        // Every hour of every port counted: 8760 x 1.5 Ah each.
        for (int p = 1; p <= 30; ++p)
            EXPECT_EQ(file->Ports[size_t(p)].Total, 13140) << p;
        // The end date is the day after the last one, so the difference is the number of days.
        EXPECT_EQ(file->EndDate - file->StartDate, 365); // 2025-01-01 up to 2026-01-01
        // Every week has its row in the weekday chart: 53, as a new one starts each Sunday.
        double weekSum = 0;
        for (const std::vector<double>& row : file->DayTotals)
            for (double v : row)
                weekSum += v;
        EXPECT_DOUBLE_EQ(weekSum, file->GrandTotal);
        // 2025 begins on a Wednesday: four days up to Saturday, then 361 days from Sunday the 5th,
        // which are 51 full weeks and four days. That makes 1 + 51 + 1 = 53 rows.
        EXPECT_EQ(file->WeekCount, 53);
    }
}

}
