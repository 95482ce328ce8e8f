/*
 * Prints every combination of file, view and font size listed here through the print command,
 * called within this process, and checks where the words land on the page. The font size and unit
 * reach the command through stored settings, so setFontSize() has to run before each group of
 * prints. readWords() then turns the PDF into pages of word boxes, which are tested for staying
 * inside the printable area and for not covering each other. A second test uses the same boxes to
 * put the rows of the Totals table together again and compare them with the names in the file.
 */
#include "support/DownloadFileMaker.h"
#include "support/FullFile.h"
#include "support/StoredSettings.h"

#include "cli/Commands.h"

#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One word of a PDF page as poppler reads it back, in points from the page's top left.
struct Word {
    QRectF box;
    QString text;
};

struct Page {
    std::vector<Word> words;
};

std::vector<Page> readWords(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Matches one word element with its four edges and its text. Captures 1 and 2 are the top left
    // corner and 3 and 4 the bottom right; the text stays as the HTML has it, with entities such
    // as &amp; not decoded.
    static const QRegularExpression wordTag(
        QString::fromLatin1(R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
    std::vector<Page> pages;
    // The part before the first page tag is the document's head and is dropped. A page without
    // words still gives an entry, so the caller can notice a blank page, while empty output gives
    // no pages at all.
    for (const QString& part : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        Page page;
        auto words = wordTag.globalMatch(part);
        while (words.hasNext()) {
            const QRegularExpressionMatch w = words.next();
            page.words.push_back({QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                         QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                                  w.captured(5)});
        }
        pages.push_back(page);
    }
    return pages;
}

// Words of lines that touch share an edge; only a real overlap counts.
bool overlap(const QRectF& a, const QRectF& b)
{
    const QRectF common = a.intersected(b);
    // Both directions must exceed 0.2 points: two lines sharing a strip 30 wide but 0.1 high are
    // merely touching.
    return common.width() > 0.2 && common.height() > 0.2;
}

// A memory-image file of 20 hours within one day, four ports in use.
QString writeOneDayFile(const QTemporaryDir& dir)
{
    DownloadFileMaker maker;
    const char* names[] = {"Boiler", "Pump 1", "Compressor", "Lights"};
    int records = 0;
    for (int p = 1; p <= 4; ++p) {
        maker.setPortName(p, QString::fromLatin1(names[p - 1]));
        maker.ports[size_t(p - 1)].name = QString::fromLatin1(names[p - 1]);
        maker.ports[size_t(p - 1)].serial = QString::number(20000 + p);
        // 21 readings make 20 hours, since an hour needs a reading at both ends. The largest value
        // is 1000 + 37 * 4 * 20 = 3960, well within 16 bits, and port 4's step of 148 tenths stays
        // under the 65 Ah limit for an hour.
        for (int s = 0; s <= 20; ++s)
            maker.setRecord(records++, p, s, uint16_t(1000 + 37 * p * s));
    }
    maker.setDeviceName(QStringLiteral("Test rig"));
    maker.setLoggedHours(20);
    // Four bytes per record after the first 512: 4 ports x 21 readings = 84 records, so the end is
    // 512 + 336 = 848.
    maker.setMemoryEnd(uint16_t(512 + 4 * records));
    const QString path = dir.filePath(QStringLiteral("oneday.CSV"));
    DownloadFileMaker::write(path, maker.memoryImageFile(), QDateTime(QDate(2011, 6, 1), QTime(22, 20)));
    return path;
}

void setFontSize(double size)
{
    storeSetting(Setting::FontSize, QString::number(size));
    // Unit 2 is kWh, which the Totals test expects at the end of each row. A case can still
    // override it with --unit.
    storeSetting(Setting::Units, QStringLiteral("2"));
}

QString describe(const Word& w)
{
    return QStringLiteral("'%1' (%2, %3)-(%4, %5)")
        .arg(w.text)
        .arg(w.box.left())
        .arg(w.box.top())
        .arg(w.box.right())
        .arg(w.box.bottom());
}

// The printable part of the page, in points, as the print command's printer has it.
QRectF printableArea()
{
    // Nothing is printed with this one; it is set up just to ask for the page's measurements.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer.pageRect(QPrinter::Point);
}

// The files every view is printed from, written once for the whole suite.
struct PrintedFiles {
    // Has to come first, because the initialisers of the paths below write their files into its
    // folder.
    FullFile full;
    QString oneDay = writeOneDayFile(full.dir);
    QString wide = write(QStringLiteral("wide.CSV"), DownloadFileMaker::wideNames());
    QString eightDigits = write(QStringLiteral("eight.CSV"), DownloadFileMaker::eightDigitTotals());

    QString write(const QString& name, const DownloadFileMaker& maker) const
    {
        const QString path = full.dir.filePath(name);
        DownloadFileMaker::write(path, maker.memoryImageFile(), QDateTime(QDate(2011, 6, 1), QTime(0, 20)));
        return path;
    }
};

TEST(PrintLayout, EveryViewAtEveryFontSizeKeepsItsWordsOnThePageAndApart)
{
    // A word may reach half a point beyond the area: glyph boxes are a little wider than advances.
    const QRectF printable = printableArea().adjusted(-0.5, -0.5, 0.5, 0.5);
    const PrintedFiles files;
    // The cases stretch the layout in different ways: few or many days, wide names, long totals,
    // and a price of 30 per kWh that makes the cost figures longer.
    const struct {
        const char* name;
        QString path;
        QStringList options;
    } cases[] = {
        {"one day", files.oneDay, {}},
        {"87 days, 30 ports", files.full.path(), {}},
        {"30 wide names", files.wide, {}},
        {"totals of 8 digits", files.eightDigits, {}},
        {"a cost of 30", files.full.path(), {QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"), QStringLiteral("30")}},
    };
    const char* views[] = {"totals", "detail", "daily", "hourly", "weekdays"};
    // One path serves all 4 x 5 x 5 = 100 prints, each replacing the one before.
    const QString pdf = files.full.dir.filePath(QStringLiteral("view.pdf"));

    for (double size : {8.0, 12.0, 18.0, 24.0}) {
        setFontSize(size);
        for (const auto& c : cases) {
            for (const char* view : views) {
                const std::string where = std::string(c.name) + ", " + view + ", " + std::to_string(int(size)) + " pt";
                // A failure has to end the test here, since the PDF of the previous pass would
                // otherwise be read as if it belonged to this one.
                ASSERT_EQ(Commands::print(QStringList{c.path, QStringLiteral("--view"), QString::fromLatin1(view),
                                                      QStringLiteral("--pdf"), pdf} +
                                          c.options),
                          0)
                    << where;
                const std::vector<Page> pages = readWords(pdf);
                ASSERT_FALSE(pages.empty()) << where;
                for (size_t n = 0; n < pages.size(); ++n) {
                    const Page& page = pages[n];
                    EXPECT_FALSE(page.words.empty()) << where << ", page " << n + 1;
                    for (size_t i = 0; i < page.words.size(); ++i) {
                        const Word& a = page.words[i];
                        EXPECT_TRUE(printable.contains(a.box))
                            << where << ", page " << n + 1 << ": " << describe(a).toStdString()
                            << " outside the printable part of the page";
                        // Starting at i + 1 compares each pair of words once and keeps a word from
                        // being compared with itself.
                        for (size_t j = i + 1; j < page.words.size(); ++j)
                            EXPECT_FALSE(overlap(a.box, page.words[j].box))
                                << where << ", page " << n + 1 << ": " << describe(a).toStdString() << " over "
                                << describe(page.words[j]).toStdString();
                    }
                }
            }
        }
    }
}

TEST(PrintLayout, PrintedTotalsHoldEveryPortWithItsNameAndTotal)
{
    FullFile full;
    QFile csv(full.path());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QStringList names;
    // Lines beginning with "Port" carry the name in their second comma-separated field. The count
    // of 30 is asserted before names is indexed by port below.
    for (const QByteArray& line : csv.readAll().split('\n'))
        if (line.startsWith("Port"))
            names << QString::fromLatin1(line.split(',').value(1));
    ASSERT_EQ(names.size(), 30);
    const QString pdf = full.dir.filePath(QStringLiteral("totals.pdf"));

    for (double size : {8.0, 12.0, 18.0, 24.0}) {
        setFontSize(size);
        ASSERT_EQ(Commands::print({full.path(), QStringLiteral("--view"), QStringLiteral("totals"), QStringLiteral("--pdf"), pdf}), 0);
        const std::vector<Page> pages = readWords(pdf);
        ASSERT_EQ(pages.size(), 1u) << size;
        const std::vector<Word>& words = pages[0].words;
        for (int p = 1; p <= 30; ++p) {
            const QString number = QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
            // Port numbers are printed with two digits, so port 1 is found as the word "01". The
            // match is on the whole word, which keeps a number inside a longer figure from being
            // taken for a port.
            const auto port = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == number; });
            ASSERT_NE(port, words.end()) << number.toStdString() << " at " << size << " pt";
            // The rest of the row: the name's words, the share and the total, on the port's line.
            QStringList row;
            // A word belongs to the row if its middle lies less than half the number's height from
            // the number's middle. This allows for boxes of slightly different height and leaves
            // out the rows above and below. The number itself is skipped by address, not by text,
            // as a name may contain the same digits.
            for (const Word& w : words)
                if (&w != &*port && std::abs(w.box.center().y() - port->box.center().y()) < port->box.height() / 2)
                    row << w.text;
            const QString line = row.join(QLatin1Char(' '));
            EXPECT_TRUE(line.startsWith(names[p - 1] + QLatin1Char(' '))) << line.toStdString() << " at " << size << " pt";
            // A row has to end with share and total, as in "12% 345kWh", so a missing or swapped
            // column fails.
            EXPECT_TRUE(QRegularExpression(QString::fromLatin1(R"( \d+% \d+kWh$)")).match(line).hasMatch())
                << line.toStdString() << " at " << size << " pt";
        }
    }
}

}
