#pragma once
#include "PortWrites.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <array>
#include <memory>

class QIODevice;
struct LoadedFile;
class FieldList;

// Reads a download file, in either format, into a LoadedFile: the port records, the samples
// of per-sample lines and the memory image of memory-image lines. Lines end at CR LF or a
// lone CR; text is Windows-1252. Nothing is reported: unreadable fields leave their
// destination unchanged, and a file with no data ends with SampleCount 0.
class DownloadFileReader {
public:
    static constexpr int kSampleLimit = 50000;

    // now: the moment the rendering began; modified: the file's last modification; both
    // local day numbers.
    DownloadFileReader(LoadedFile& file, double now, double modified, const QLocale& locale = QLocale());
    ~DownloadFileReader();

    // The file's last modification as a local day number (0 when unknown).
    static double modificationTime(const QString& path);

    void read(QIODevice& device);
    void read(const QByteArray& bytes);

    // What the last read did to the port records (already applied to them).
    const PortWrites& portWrites() const { return writes; }
    // Whether the last read took the start from `now`: no line gave an earlier time.
    bool startIsNow() const { return startNow; }

private:
    void begin();
    void finish();
    // false once the sample limit stops the reading.
    bool feed(const char* data, qsizetype size);
    bool handleLine(const char* line, qsizetype size);
    void perSampleLine(const FieldList& fields);
    void memoryImageLine(const FieldList& fields);
    void deviceLine(const FieldList& fields);
    void portLine(const FieldList& fields);

    // The port fields of a per-sample line as last read for that port: the same bytes on
    // the next line (nearly always so) set the same values, so they are not read again.
    struct SampleFields {
        QByteArray sn, name, volt, pf;
        bool valid = false;
    };
    bool sameSampleFields(int port, const FieldList& fields, int group) const;
    void keepSampleFields(int port, const FieldList& fields, int group);

    LoadedFile& file;
    PortWrites writes;
    std::array<SampleFields, 31> lastSample{};
    QByteArray lastDevice; // the device name field last decoded
    bool deviceKnown = false;
    bool startNow = true;
    double now;
    double modified;
    QLocale locale;
    std::unique_ptr<FieldList> fields; // reused for every line
    QByteArray pending; // the part of a line read so far
    bool pendingTooLong = false;
    bool afterCr = false;
};
