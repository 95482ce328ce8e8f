#include "MainCycle.h"

#include "common/SafeFile.h"
#include "files/DownloadFileWriter.h"
#include "link/Clock.h"
#include "link/LoggerLink.h"
#include "views/EditorRows.h"
#include "views/NavigationList.h"
#include "views/LoggerNames.h"

#include <QDir>
#include <QStandardPaths>
#include <cmath>

const QColor MainCycle::kMarkedBackground(192, 192, 192);
const QColor MainCycle::kPlainBackground(255, 255, 255);

namespace {
int tenSecondWindow(float t)
{
    return int(std::floor(t / 10));
}
}

MainCycle::MainCycle(Clock& c, LoggerLink& l, MainCycleHost& h) : clock(c), link(l), host(h)
{
    LastLogCheckTime = clock.timeOfDay();
}

void MainCycle::tick()
{
    const float now = clock.timeOfDay();
    link.clearIdleSerialBuffer();
    connectUsb();
    // Before the head is asked again: an RS-232 logger that let its last askings go unheard
    // is gone, not asked once more.
    link.forgetGoneSerialLogger();
    if (link.questionDue())
        link.AskNextQuestion();
    // A download that stopped moving ends, with a message, instead of staying pending.
    link.endStalledDownload();
    if (!storePendingEdits())
        return;
    pollAndScan(now);
    shadeNameBoxes();
    showProgress();
    if (writeNameBlock(now))
        return;
    if (!appendDailyLog(now))
        return;
    render();
}

void MainCycle::connectUsb()
{
    if (HidConnected || !host.usbEnabled())
        return;
    link.ConnectHid();
    HidConnected = true;
}

// Marked rows of a shown file go into its port records and are written over what its side
// file holds. A voltage or power factor that is not a number keeps the previous value. Edits
// whose side file another writer holds stay for the next tick; those whose download file has
// been replaced or deleted since it was shown are dropped, and the view shows the new file.
bool MainCycle::storePendingEdits()
{
    if (NavigationList::isFile(host.selectedIndex()))
        edits.take();
    return edits.writeDue();
}

void MainCycle::pollAndScan(float now)
{
    if (!laterThan(now, link.LastPollTime, 5))
        return;
    link.LastPollTime = now;
    if (link.state().UsbLoggerPresent) {
        if (link.queue().isEmpty())
            link.AddStandardQuestions();
    } else if (host.rs232Enabled()) {
        // A file view draws no live panel, whose clock check polls an RS-232 logger: the
        // logger is asked as often there, so that one that has gone is found gone there too.
        const LoggerState& s = link.state();
        if (s.SerialLoggerSeen && link.queue().isEmpty() && s.clockDrifted(now))
            link.AddStandardQuestions();
        link.scanSerialPorts();
    }
}

void MainCycle::shadeNameBoxes()
{
    const EditorRows& rows = host.editorRows();
    for (int i = 0; i < EditorRows::kRows; ++i)
        host.setNameBoxBackground(i, rows.Inp[size_t(i)].Tag.isEmpty() ? kPlainBackground : kMarkedBackground);
}

// The bar fills as the queue drains; its scale is the longest queue seen since it was shown.
void MainCycle::showProgress()
{
    const int queued = link.queue().size();
    if (queued == 0) {
        host.setProgress(false, scaleWidth, 0);
        return;
    }
    bool shown = host.progressShown();
    if (!shown && host.selectedIndex() == NavigationList::kConnect) {
        shown = true;
        scaleWidth = 2;
    }
    if (scaleWidth < queued)
        scaleWidth = queued;
    host.setProgress(shown, scaleWidth, scaleWidth - queued);
}

namespace {
constexpr int kNameBlocks = 8;

// The block holding row i's name (port i + 1); row 30 falls in block 8, never written.
int blockOfRow(int row)
{
    return (row + 2) / 4;
}

// Which blocks hold a marked name (block 8 included, which is never written). A block with
// a name the user is still typing waits until the user has left the box: the logger is not
// to get every half-typed name.
std::array<bool, kNameBlocks + 1> markedBlocks(const EditorRows& rows)
{
    using Kind = EditorRows::Kind;
    std::array<bool, kNameBlocks + 1> marked{};
    std::array<bool, kNameBlocks + 1> typing{};
    marked[0] = !rows.DevName.Tag.isEmpty();
    typing[0] = rows.beingEdited(Kind::DevName, 0);
    for (int i = 0; i < EditorRows::kRows; ++i) {
        const size_t block = size_t(blockOfRow(i));
        marked[block] = marked[block] || !rows.Inp[size_t(i)].Tag.isEmpty();
        typing[block] = typing[block] || rows.beingEdited(Kind::Inp, i);
    }
    for (size_t b = 0; b < marked.size(); ++b)
        marked[b] = marked[b] && !typing[b];
    return marked;
}
}

// Writes the lowest name block holding a marked name, only while no question is queued
// (never during a download); true when one was written (the tick then ends). A block written
// kNameWriteTries times without the logger reporting its names is given up.
bool MainCycle::writeNameBlock(float now)
{
    if (!link.state().UsbLoggerPresent || !laterThan(now, LastNameWriteTime, 1))
        return false;
    LastNameWriteTime = now;
    if (!link.queue().isEmpty())
        return false;
    const EditorRows& rows = host.editorRows();
    const auto marked = markedBlocks(rows);
    int block = kNameBlocks;
    for (int b = kNameBlocks - 1; b >= 0; --b) {
        if (marked[size_t(b)])
            block = b;
        else
            nameWrites[size_t(b)] = 0; // nothing marked there (any more): the logger took it
    }
    if (block >= kNameBlocks)
        return false;
    if (nameWrites[size_t(block)] >= kNameWriteTries) {
        dropNameMarks(block);
        return false;
    }
    std::array<QString, 4> slotTexts;
    for (int j = 0; j < 4; ++j)
        slotTexts[size_t(j)] = (block == 0 && j < 2) ? rows.DevName.text : rows.Inp[size_t(4 * block + j - 2)].text;
    if (!link.SendNameBlock(block, slotTexts))
        return false;
    ++nameWrites[size_t(block)];
    return true;
}

// The logger did not take the names of `block`: their marks go and the boxes show what the
// logger holds.
void MainCycle::dropNameMarks(int block)
{
    EditorRows& rows = host.editorRows();
    const LoggerState& state = link.state();
    if (block == 0 && !rows.DevName.Tag.isEmpty()) {
        rows.DevName.Tag.clear();
        rows.DevName.text = LoggerNames::deviceName(state);
    }
    for (int i = 0; i < EditorRows::kRows; ++i) {
        EditorBox& box = rows.Inp[size_t(i)];
        if (blockOfRow(i) != block || box.Tag.isEmpty())
            continue;
        box.Tag.clear();
        box.text = LoggerNames::portName(state, i);
    }
    nameWrites[size_t(block)] = 0;
    RedrawPending = true;
}

QString MainCycle::logFileName(const QDate& date)
{
    return QStringLiteral("Log") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString MainCycle::defaultLogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ORVA/logs");
}

QByteArray MainCycle::logLine(const QDateTime& now) const
{
    const LoggerState& state = link.state();
    QByteArray line = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    for (size_t i = 0; i < 30; ++i) {
        line += ',' + QByteArray::number(state.PortCurrent[i]);
        line += ',' + DownloadFileWriter::totalText(state.PortTotalHigh[i], state.PortTotalLow[i]).toLatin1();
    }
    line += "\r\n";
    return line;
}

// One line per new 10-second window of the clock, in LogFolder, while a logger is connected
// (the live view shows it): without one the tables hold nothing new, and a line of them every
// 10 s is megabytes a day of nothing.
bool MainCycle::appendDailyLog(float now)
{
    if (tenSecondWindow(LastLogCheckTime) == tenSecondWindow(now))
        return true;
    LastLogCheckTime = now;
    if (tenSecondWindow(LastLogWriteTime) == tenSecondWindow(now))
        return true;
    if (!link.state().loggerConnected())
        return true;
    const QDateTime stamp = clock.now();
    const QString path = QDir(LogFolder).filePath(logFileName(stamp.date()));
    QString reason = QDir().mkpath(LogFolder) ? SafeFile::append(path, logLine(stamp))
                                              : QStringLiteral("cannot make the folder ") + LogFolder;
    if (!reason.isEmpty()) {
        const QString message = QStringLiteral("The daily log could not be written: ") + path + QStringLiteral(" (") +
                                reason + QLatin1Char(')');
        if (message != toldLogFailure) {
            toldLogFailure = message;
            host.showMessage(message);
        }
        return false;
    }
    toldLogFailure.clear();
    LastLogWriteTime = now;
    return true;
}

void MainCycle::render()
{
    if (!RedrawPending)
        return;
    RedrawPending = false;
    host.renderView();
}
