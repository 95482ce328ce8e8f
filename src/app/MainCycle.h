#pragma once
#include "PendingEdits.h"
#include "files/AnnotationEdits.h"
#include "files/PortRecord.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

class Clock;
class LoggerLink;
struct EditorRows;

// What the main timer's tick asks of the window and does through it.
class MainCycleHost {
public:
    virtual ~MainCycleHost() = default;
    virtual int selectedIndex() const = 0; // LogList's row (NavigationList)
    virtual bool usbEnabled() const = 0;   // ChkUSB
    virtual bool rs232Enabled() const = 0; // chkRS232
    virtual EditorRows& editorRows() = 0;
    // The selected file's port records, which pending edits are stored into.
    virtual std::array<PortRecord, 31>& ports() = 0;
    // The file the row boxes show (its side file and download file, the latter as the view
    // last showed it); none while they show the live table or nothing.
    virtual std::optional<AnnotationEdits::Target> shownFile() const = 0;
    // Writes edits over what their side file holds now (AnnotationFile::writeEdits), waiting
    // up to waitMs for another writer.
    virtual AnnotationFile::EditsWritten writeEdits(const AnnotationEdits& edits, int waitMs) = 0;
    // The row editors show editorRows() again (after the written file was put there).
    virtual void showEditors() = 0;
    // Background of name box Inp(row).
    virtual void setNameBoxBackground(int row, const QColor& colour) = 0;
    // The progress indicator of the button row: whether it is shown now, and how to show it
    // (hidden, or shown with a horizontal scale width and the bar's width in scale units).
    virtual bool progressShown() const = 0;
    virtual void setProgress(bool shown, int scaleWidth, int filled) = 0;
    // ShowData on the view picture.
    virtual void renderView() = 0;
    // A message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
};

// The 200 ms tick of Timer1: link upkeep, pending edits, poll and scan, progress, name
// blocks to a USB logger, the daily log and the render. Construct it at the end of start-up.
class MainCycle {
public:
    static const QColor kMarkedBackground; // RGB 192, 192, 192
    static const QColor kPlainBackground;  // white
    // Writes of one name block without the logger reporting its names before it is given up.
    static constexpr int kNameWriteTries = 5;

    MainCycle(Clock& clock, LoggerLink& link, MainCycleHost& host);

    // One tick. A failing step ends the tick.
    void tick();
    // The edits of shown files not stored yet.
    PendingEdits& pendingEdits() { return edits; }

    // The daily log's file name for a date: "Log" + yyyymmdd + ".txt".
    static QString logFileName(const QDate& date);
    // logs/ in the user's data folder (~/.local/share/ORVA/logs on Linux), so a start from a
    // desktop menu does not fill the home folder and a read-only start folder loses nothing.
    static QString defaultLogFolder();
    // One daily log line (with CR LF).
    QByteArray logLine(const QDateTime& now) const;

    bool RedrawPending = false;
    bool HidConnected = false;
    float LastNameWriteTime = 0;
    float LastLogCheckTime = 0; // set at construction
    float LastLogWriteTime = 0;
    QString LogFolder = defaultLogFolder(); // created when missing

private:
    void connectUsb();
    bool storePendingEdits();
    void pollAndScan(float now);
    void shadeNameBoxes();
    void showProgress();
    bool writeNameBlock(float now);
    void dropNameMarks(int block);
    bool appendDailyLog(float now);
    void render();

    Clock& clock;
    LoggerLink& link;
    MainCycleHost& host;
    int scaleWidth = 2;
    // The daily log failure last told: said once, not every ten seconds.
    QString toldLogFailure;
    // Kept whatever is selected until they are written or their file goes.
    PendingEdits edits{host, [this] { RedrawPending = true; }};
    // Writes of each name block since its names were last marked and not yet reported.
    std::array<int, 8> nameWrites{};
};
