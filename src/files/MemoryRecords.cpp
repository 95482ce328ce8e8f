#include "MemoryRecords.h"

#include "LoadedFile.h"
#include "common/Blanks.h"
#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "common/LoggerProtocol.h"
#include "common/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <charconv>
#include <cmath>

namespace {

using LoggerProtocol::kRecordStart;

// Ten characters of the header. A NUL byte (a header block the logger never filled) reads
// as a blank, so that names stay plain text in the annotation file and the clipboard.
QString headerText(const LoadedFile& file, int offset)
{
    QByteArray bytes(reinterpret_cast<const char*>(file.FileImage.data()) + offset, 10);
    bytes.replace('\0', ' ');
    return Cp1252::decode(bytes);
}

// One line of the record listing: slot, port and reading, e.g. "17,3,10532" + CR LF.
// Written straight into a character buffer: appending to a QByteArray piece by piece
// costs more than the whole decoding.
char* listRecord(char* out, int slot, int port, int reading)
{
    out = std::to_chars(out, out + 5, slot).ptr;
    *out++ = ',';
    out = std::to_chars(out, out + 3, port).ptr;
    *out++ = ',';
    out = std::to_chars(out, out + 6, reading).ptr;
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Why the listing could not be written, or empty.
QString writeListing(const QString& path, const QByteArray& listing)
{
    if (path.isEmpty())
        return {};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder ") + folder;
    return SafeFile::replaceUnsynced(path, listing);
}

// The last record read is the last one that starts below the end of the record area;
// records past the 64 KB memory would only read zeros.
double lastRecordStart(double memoryEnd)
{
    const double end = memoryEnd == 0 ? LoggerProtocol::kMemoryEnd : memoryEnd;
    return std::isnan(end) ? 0 : std::min(end - 1, double(LoggerProtocol::kMemorySize - 1));
}

void readRecords(LoadedFile& file, QByteArray* listing)
{
    const double last = lastRecordStart(file.MemoryEnd);
    constexpr int kLineMax = 16; // "2047,31,65535" + CR LF
    if (listing)
        listing->resize(last >= kRecordStart ? (qsizetype(last) - kRecordStart) / 4 * kLineMax + kLineMax : 0);
    char* out = listing ? listing->data() : nullptr;
    for (int a = kRecordStart; a <= last; a += 4) {
        const int w1 = file.FDValue(a);
        const int w2 = file.FDValue(a + 2);
        const int slot = w1 & 2047;
        const int port = w1 / 2048;
        if (out)
            out = listRecord(out, slot, port, w2);
        if (port < 1 || port > 30)
            continue;
        HourCell& cell = file.cell(port, slot);
        if (cell.Hits == 0) {
            cell.Meter = w2;
            cell.Hits = 1;
        }
    }
    if (listing)
        listing->truncate(out - listing->constData());
}

void countSlots(LoadedFile& file)
{
    file.FirstSlot = 2048;
    file.LastSlot = file.LoggedHours;
    for (int i = 1; i <= file.LastSlot; ++i)
        for (int p = 1; p <= 30; ++p)
            if (file.cell(p, i).Hits != 0) {
                ++file.PortHourCount[size_t(p)];
                file.FirstSlot = std::min(file.FirstSlot, i);
            }
}

void fillGaps(LoadedFile& file)
{
    for (int p = 1; p <= 30; ++p) {
        int32_t last = 0;
        for (int s = 0; s <= file.LastSlot; ++s) {
            HourCell& cell = file.cell(p, s);
            if (cell.Meter != 0)
                last = cell.Meter;
            else
                cell.Meter = last;
        }
    }
}

}

namespace MemoryRecords {

QString listingPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/record-listing.txt");
}

QString decode(LoadedFile& file, double modified, const QString& listingFile)
{
    file.EndDate = modified;
    file.DeviceName = headerText(file, 2);
    // Ports 1..30 lie next to each other in the table: one pass over their cells.
    const auto first = file.HourUsage.begin() + LoadedFile::kSlots;
    for (auto cell = first; cell != first + 30 * LoadedFile::kSlots; ++cell) {
        cell->Meter = 0;
        cell->Hits = 0;
    }
    for (int p = 1; p <= 30; ++p)
        file.PortHourCount[size_t(p)] = 0;
    // LoggedHours comes from the "Device" line already masked to 11 bits; keep it in range
    // for files built by other means.
    file.LoggedHours &= 2047;

    QByteArray listing;
    readRecords(file, listingFile.isEmpty() ? nullptr : &listing);
    const QString listingFailure = writeListing(listingFile, listing);

    countSlots(file);
    const double start = file.EndDate - file.LastSlot / 24.0;
    file.StartHour = DateNumber::hourOfDay(start);
    file.StartDate = DateNumber::wholeDay(start);
    file.EndDate = DateNumber::wholeDay(file.EndDate) + 1;

    for (int p = 1; p <= 30; ++p)
        file.Ports[size_t(p)].Name = Blanks::trimmed(headerText(file, 16 * (p + 1) + 2));
    fillGaps(file);
    return listingFailure;
}

}
