/*
 * Prints views of a 30-port file to PDF and checks the paper by reading it back with pdfinfo and
 * pdftotext, or by inflating the PDF's own streams. PrintFixture holds the file, the editors and a
 * RecordingTarget that stands for the window, all tied together by one RenderContext; its print()
 * sets the view and runs PrintJob::print on a fresh printer. An empty string from a print call
 * means success, and other text is the reason for a failure. Each fixture writes into its own
 * folder, so tests do not share output.
 */
#include "support/FullFile.h"
#include "support/OrvaProcess.h"

#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/PrintJob.h"
#include "views/PrinterTarget.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

struct Pdf {
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        // Blocks for up to a minute. A tool that cannot be started leaves the output empty, so
        // pages() gives 0 and the page count checks fail.
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static int pages(const QString& path)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {path}));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    static QString text(const QString& path, int page)
    {
        const QString n = QString::number(page);
        // The same number for first and last page limits the text to that page, and the final "-"
        // sends it to standard output, where run() collects it.
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path, QStringLiteral("-")});
    }
};

// Prints a view of the full file to a PDF the way the Print button does.
struct PrintFixture {
    FullFile full;
    LoadedFile file;
    EditorRows editors;
    LoggerState logger;
    RecordingTarget screen;
    // Must stay the last member: members are initialised in the order of declaration, and this one
    // is built from the four before it.
    RenderContext view{screen, editors, logger, file};

    PrintFixture()
    {
        view.fileLocation = full.dir.path();
        view.fileName = full.name;
        // Set explicitly so that the expected figures do not depend on the locale of the machine
        // running the tests.
        view.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        view.unit = DisplayUnit::Current;
    }
    QString print(ViewButton which, const QString& pdf)
    {
        view.view = which;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return PrintJob::print(printer, view);
    }
    QString pdf(const char* name) const { return full.dir.filePath(QString::fromLatin1(name)); }
};

TEST(PrintJob, DetailBandsRunOverSeveralPagesWithTheHeaderOnTheFirst)
{
    PrintFixture f;
    const QString pdf = f.pdf("detail.pdf");
    ASSERT_EQ(f.print(ViewButton::Detail, pdf), QString());
    const int pages = Pdf::pages(pdf);
    ASSERT_GE(pages, 2);

    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = Pdf::text(pdf, page);
        EXPECT_EQ(text.contains(QStringLiteral("Plant ORVA")), page == 1) << page;
        EXPECT_EQ(text.contains(QStringLiteral("Start date: 2011-03-07")), page == 1) << page;
        EXPECT_EQ(text.contains(QStringLiteral("Ports used: 30")), page == 1) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Ah"))) << page;
        all += text;
    }
    // Port 1 is looked for as "P01: SN10037" and port 30 as "P30: SN11110". A count of exactly one
    // over all pages shows that no band is lost at a page break or repeated after it.
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(all.count(QStringLiteral("P%1: SN%2").arg(p, 2, 10, QLatin1Char('0')).arg(10000 + 37 * p)), 1) << p;
    EXPECT_TRUE(Pdf::text(pdf, 1).contains(QStringLiteral("P01: SN10037")));
    EXPECT_TRUE(Pdf::text(pdf, pages).contains(QStringLiteral("P30: SN11110")));
    // The window's picture is left alone while printing.
    EXPECT_DOUBLE_EQ(f.view.pictureHeight, 0);
}

// In a locale with a decimal comma, paper shows the figures as the window does: "0,85".
TEST(PrintJob, PaperWritesFiguresInTheViewsLocale)
{
    PrintFixture f;
    f.view.locale = QLocale(QLocale::German, QLocale::Germany);
    const QString comma = QStringLiteral("230V 0,85"), point = QStringLiteral("230V 0.85");
    f.view.view = ViewButton::Detail;
    // The window's picture is rendered first, into the recording target, to establish what the
    // paper has to match.
    RenderFrame::prepare(f.view);
    FileView::render(f.view);
    const std::vector<QString> shown = f.screen.texts();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(comma); }))
        << "the window's picture";

    // Printed, saved as a PDF from the window, and by orva print in such a locale.
    const QString printed = f.pdf("printed.pdf"), saved = f.pdf("saved.pdf"), command = f.pdf("command.pdf");
    ASSERT_EQ(f.print(ViewButton::Detail, printed), QString());
    ASSERT_EQ(PrintJob::printPdf(saved, f.view), QString());
    OrvaSetup german;
    // The command runs in a process of its own and cannot see this view's locale, so it has to
    // learn the language from its environment.
    german.extraEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const OrvaRun run = runOrva({QStringLiteral("print"), f.full.path(), QStringLiteral("--view"), QStringLiteral("detail"),
                                 QStringLiteral("--pdf"), command},
                                german);
    ASSERT_EQ(run.code, 0) << run.err.constData();
    for (const QString& pdf : {printed, saved, command}) {
        QString all;
        for (int page = 1, pages = Pdf::pages(pdf); page <= pages; ++page)
            all += Pdf::text(pdf, page);
        EXPECT_TRUE(all.contains(comma)) << pdf.toStdString();
        // Finding the comma once is not enough: a single label written with a point would still be
        // wrong.
        EXPECT_FALSE(all.contains(point)) << pdf.toStdString();
    }
}

TEST(PrintJob, OtherViewsPrintOnePage)
{
    const struct {
        ViewButton view;
        std::vector<QString> texts;
    } cases[] = {
        {ViewButton::Totals, {"Total Usage by Port", "%", "Ah"}},
        {ViewButton::Daily, {"Daily Usage", "/05", "Ah"}},
        {ViewButton::Hourly, {"Hourly Usage", "00h", "22h", "Ah", "01 Boiler", "30 Cellar"}},
        {ViewButton::Weekdays, {"Usage by day of week", "Sun", "Sat", "Ah", "09/05", "29/05"}},
        {ViewButton::Figures, {"Figures in Ah", "hours in range", "Boiler", "Cellar", "all"}},
    };
    PrintFixture f;
    for (const auto& c : cases) {
        // The same path is written again for every view, so its pages and text have to be read
        // before the next case prints.
        const QString pdf = f.pdf("view.pdf");
        ASSERT_EQ(f.print(c.view, pdf), QString());
        EXPECT_EQ(Pdf::pages(pdf), 1) << int(c.view);
        const QString text = Pdf::text(pdf, 1);
        for (const QString& expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << int(c.view) << " " << expected.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Plant ORVA"))) << int(c.view);
    }
}

TEST(PrintJob, ARangePrintsAsTheViewShowsIt)
{
    PrintFixture f;
    // The end is exclusive: midnight at the start of 22 May makes 21 May the last day in the title
    // and on the axis.
    f.view.range = InstantRange{QDateTime(QDate(2011, 5, 20), QTime(0, 0)).toSecsSinceEpoch(),
                                QDateTime(QDate(2011, 5, 22), QTime(0, 0)).toSecsSinceEpoch()};
    const QString pdf = f.pdf("range.pdf");
    ASSERT_EQ(f.print(ViewButton::Daily, pdf), QString());
    const QString text = Pdf::text(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Daily Usage, 20 May 2011 - 21 May 2011"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("21/05")));
    EXPECT_FALSE(text.contains(QStringLiteral("22/05")));
}

TEST(PrintJob, TotalsOnPaperCarryPortNamesAndValuesWithoutTheEditorColumns)
{
    PrintFixture f;
    const QString pdf = f.pdf("totals.pdf");
    ASSERT_EQ(f.print(ViewButton::Totals, pdf), QString());
    const QString text = Pdf::text(pdf, 1);
    EXPECT_EQ(text.count(QLatin1Char('%')), 30 + 1); // and the head "%/Tot"
    EXPECT_TRUE(text.contains(QStringLiteral("Boiler")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cellar")));
    EXPECT_FALSE(text.contains(QStringLiteral("Description:")));
    EXPECT_FALSE(text.contains(QStringLiteral("Volt")));
}

TEST(PrintJob, TotalsWithTheWindowsPictureRedrawTheTableThere)
{
    PrintFixture f;
    RecordingTarget picture;
    f.view.picture = &picture;
    ASSERT_EQ(f.print(ViewButton::Totals, f.pdf("totals.pdf")), QString());
    // The table goes to the window's picture without the paper's title, and the last port's editor
    // ends up visible there.
    EXPECT_NE(picture.findText(QStringLiteral(" %/Tot")), nullptr);
    EXPECT_EQ(picture.findText(QStringLiteral("Total Usage by Port")), nullptr);
    EXPECT_TRUE(f.editors.Inp[30].visible);
}

TEST(PrintJob, EachCallIsItsOwnJob)
{
    PrintFixture f;
    const QString first = f.pdf("first.pdf"), second = f.pdf("second.pdf");
    ASSERT_EQ(f.print(ViewButton::Hourly, first), QString());
    ASSERT_EQ(f.print(ViewButton::Hourly, second), QString());
    // A second job that carried on from the first would show up as an extra page in one of the two
    // files.
    EXPECT_EQ(Pdf::pages(first), 1);
    EXPECT_EQ(Pdf::pages(second), 1);
}

// Global because a Qt message handler is a plain function pointer, so the lambda that fills this
// cannot capture a local.
std::vector<QString> qtWarnings;

// The page contents of a PDF, inflated and joined.
QByteArray pageContents(const QByteArray& pdf)
{
    QByteArray contents;
    // The search also stops at the tail of each "endstream". What follows there is not zlib data,
    // so uncompress refuses it and it adds nothing.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        // Room for 8 MiB of inflated data per stream; a longer one makes uncompress fail and is
        // left out of the result.
        QByteArray out(8 << 20, '\0');
        // Goes in as the room available and comes back as the number of bytes written, so it is
        // set anew for each stream.
        uLongf size = uLongf(out.size());
        if (end > start && uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                      reinterpret_cast<const Bytef*>(pdf.constData() + start), uLong(end - start)) == Z_OK)
            contents += out.left(qsizetype(size));
    }
    return contents;
}

// A Detail view on paper has tens of thousands of bars: each bar's colour is written once
// for a run of bars in it, not again with every bar.
TEST(PrintJob, BarsOfOneColourSetTheColourOnce)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        PrinterTarget paper(writer);
        // Bars 8 wide at steps of 10 leave gaps, and their heights differ, so they cannot be taken
        // for one rectangle.
        for (int i = 0; i < 1000; ++i)
            paper.fillBox(500 + 10 * i, 1000, 508 + 10 * i, 2000 + 10 * (i % 50), QColor(138, 43, 226));
        paper.fillBox(500, 3000, 1500, 4000, QColor(0, 128, 0));
        paper.endDoc();
    }
    const QByteArray contents = pageContents(pdf);
    // In PDF, "re" adds a rectangle and lower-case "scn" sets the fill colour. 1000 bars and the
    // green box give 1001 rectangles, while two colours need just a few settings; one per bar
    // would give over a thousand.
    EXPECT_EQ(contents.count(" re\n"), 1001);
    EXPECT_LE(contents.count(" scn"), 4);
}

TEST(PrintJob, RefusedJobReportsWhy)
{
    PrintFixture f;
    qtWarnings.clear();
    // The previous handler is put back before the checks, so later tests get their messages in the
    // usual way.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                qtWarnings.push_back(text);
        });
    // The folder does not exist, so the PDF cannot be created and the job is refused at its start.
    const QString reason = f.print(ViewButton::Detail, f.pdf("no-such-folder/detail.pdf"));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(reason.isEmpty());
    // The refused job draws nothing more: no flood of warnings about an inactive painter.
    EXPECT_LE(qtWarnings.size(), 1u) << (qtWarnings.empty() ? "" : qtWarnings.back().toStdString());
}

TEST(PrintJob, FileWithoutDataPrintsTheMessage)
{
    PrintFixture f;
    QFile empty(f.full.dir.filePath(QStringLiteral("empty.CSV")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    f.view.fileName = QStringLiteral("empty.CSV");
    // Built here because the fixture's print() has no way to pass the noData flag.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.pdf("empty.pdf"));
    bool noData = false;
    // A file without data is not a failed job: the result is the empty string of success, and the
    // flag alone tells the caller.
    EXPECT_EQ(PrintJob::print(printer, f.view, &noData), QString());
    EXPECT_TRUE(noData);
    EXPECT_TRUE(Pdf::text(f.pdf("empty.pdf"), 1).contains(QStringLiteral("No valid data found in file")));
}

}
