#include "files/AnnotationFile.h"
#include "support/DownloadFileMaker.h"
#include "support/ViewFixture.h"
#include "views/FileView.h"
#include "views/LoadCache.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDateTime kDownloaded(QDate(2011, 6, 1), QTime(0, 20));
const QString kName = QStringLiteral("Dwl0001.CSV");

QByteArray memoryFile(const QString& device, const QString& firstPort)
{
    DownloadFileMaker m = DownloadFileMaker::full30Ports();
    m.setDeviceName(device);
    m.setPortName(1, firstPort);
    return m.memoryImageFile();
}

QByteArray perSampleFile(const QString& device, int lines)
{
    PerSampleLine s;
    s.device = device;
    s.ports[2] = {QStringLiteral("12"), QStringLiteral("Pump"), QStringLiteral("110"), QStringLiteral("0.85"), QString()};
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        s.time = QDateTime(QDate(2010, 3, 5), QTime(8, 0)).addSecs(600LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        s.ports[2].value = QString::number(100 + i);
        text += s.text();
    }
    return text;
}

// One file view's figures, as the window renders them: with the window's cache or, to
// compare, reading the file at every render.
struct Shown {
    ViewFixture v;
    LoadCache cache;
    explicit Shown(bool cached) { v.ctx.loadCache = cached ? &cache : nullptr; }
    bool show(const QString& folder)
    {
        v.ctx.fileLocation = folder;
        v.ctx.fileName = kName;
        v.prepare();
        return FileView::figures(v.ctx);
    }
};

void expectSame(const Shown& a, const Shown& b, const char* step)
{
    const LoadedFile& x = a.v.file;
    const LoadedFile& y = b.v.file;
    EXPECT_EQ(a.v.editors.DevName.text, b.v.editors.DevName.text) << step;
    EXPECT_EQ(x.FileFormat, y.FileFormat) << step;
    EXPECT_EQ(x.SampleCount, y.SampleCount) << step;
    EXPECT_EQ(x.StartDate, y.StartDate) << step;
    EXPECT_EQ(x.EndDate, y.EndDate) << step;
    EXPECT_EQ(x.FirstSlot, y.FirstSlot) << step;
    EXPECT_EQ(x.LastSlot, y.LastSlot) << step;
    EXPECT_EQ(x.PortsUsed, y.PortsUsed) << step;
    EXPECT_EQ(x.GrandTotal, y.GrandTotal) << step;
    EXPECT_EQ(x.MaxUsage, y.MaxUsage) << step;
    for (int p = 0; p <= 30; ++p) {
        const PortRecord& r = x.Ports[size_t(p)];
        const PortRecord& s = y.Ports[size_t(p)];
        EXPECT_EQ(r.Name, s.Name) << step << " port " << p;
        EXPECT_EQ(r.SN, s.SN) << step << " port " << p;
        EXPECT_EQ(r.Volt, s.Volt) << step << " port " << p;
        EXPECT_EQ(r.PF, s.PF) << step << " port " << p;
        EXPECT_EQ(r.InUse, s.InUse) << step << " port " << p;
        EXPECT_EQ(r.Total, s.Total) << step << " port " << p;
    }
    EXPECT_EQ(x.StartHour, y.StartHour) << step;
    EXPECT_EQ(x.PortHourCount, y.PortHourCount) << step;
    EXPECT_EQ(x.Samples.size(), y.Samples.size()) << step;
    int differing = 0;
    for (size_t k = 0; k < x.HourUsage.size(); ++k) {
        const HourCell& a = x.HourUsage[k];
        const HourCell& b = y.HourUsage[k];
        differing += a.Meter != b.Meter || a.Ah != b.Ah || a.KWh != b.KWh || a.Hits != b.Hits ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << step << ": hour cells";
}

// Whatever happens between renders (edits stored into the port records, a side file
// written, another file shown and this one again, the file replaced), the cached view shows
// exactly what reading the file again shows, and so does a view that restores it afresh.
TEST(LoadCache, ShowsWhatReadingTheFileShows)
{
    for (const QByteArray& contents : {memoryFile(QStringLiteral("Alpha"), QStringLiteral("Boiler")),
                                       perSampleFile(QStringLiteral("Alpha"), 40)}) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(kName);
        ASSERT_TRUE(DownloadFileMaker::write(path, contents, kDownloaded));
        Shown cached(true), reading(false);
        auto both = [&](const char* step) {
            EXPECT_TRUE(cached.show(dir.path())) << step;
            EXPECT_TRUE(reading.show(dir.path())) << step;
            expectSame(cached, reading, step);
        };
        both("first");
        both("again");
        // A view made afresh (a print job, a new window) restores into an empty loaded file.
        Shown fresh(true);
        fresh.v.ctx.loadCache = &cached.cache;
        EXPECT_TRUE(fresh.show(dir.path()));
        expectSame(fresh, reading, "fresh");
        for (Shown* s : {&cached, &reading}) { // an edit stored as the window stores it
            s->v.file.Ports[2].Volt = 999;
            s->v.file.Ports[4].Name = QStringLiteral("Edited");
            s->v.file.Ports[5].PF = 0;
        }
        both("edited");
        AnnotationFile::PortTable ports = cached.v.file.Ports;
        ports[3].Name = QStringLiteral("Side");
        ports[3].Volt = 120;
        ports[6].InUse = 0;
        ASSERT_TRUE(AnnotationFile::write(AnnotationFile::pathFor(dir.path(), kName), QStringLiteral("Renamed"), ports));
        both("side file");
        EXPECT_EQ(cached.v.file.Ports[3].Name, QStringLiteral("Side"));
        EXPECT_EQ(cached.v.editors.DevName.text, QStringLiteral("Renamed"));
        ASSERT_TRUE(DownloadFileMaker::write(path, contents + "\r\n", kDownloaded.addSecs(60)));
        both("replaced");
    }
}

// The file is known by its path, size and modification time: the same ones reuse what was
// loaded (even when the bytes changed behind them), any other loads the file again.
TEST(LoadCache, ReloadsAChangedFileAndReusesAnUnchangedOne)
{
    struct Case {
        const char* change;
        QByteArray contents;
        QDateTime mtime;
        const char* shownDevice;
    };
    const QByteArray alpha = memoryFile(QStringLiteral("Alpha"), QStringLiteral("Boiler"));
    const std::vector<Case> cases = {
        {"unchanged", alpha, kDownloaded, "Alpha"},
        {"same size and time", memoryFile(QStringLiteral("Bravo"), QStringLiteral("Boiler")), kDownloaded, "Alpha"},
        {"new time", memoryFile(QStringLiteral("Bravo"), QStringLiteral("Boiler")), kDownloaded.addSecs(1), "Bravo"},
        {"new size", memoryFile(QStringLiteral("Bravo"), QStringLiteral("Boiler")) + "\r\n", kDownloaded, "Bravo"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(kName);
        ASSERT_TRUE(DownloadFileMaker::write(path, alpha, kDownloaded));
        Shown shown(true);
        ASSERT_TRUE(shown.show(dir.path()));
        ASSERT_TRUE(DownloadFileMaker::write(path, c.contents, c.mtime));
        ASSERT_TRUE(shown.show(dir.path())) << c.change;
        EXPECT_EQ(shown.v.file.DeviceName.trimmed(), QString::fromLatin1(c.shownDevice)) << c.change;
    }
    // A file that has gone shows no data, and one put back is read again.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kName);
    ASSERT_TRUE(DownloadFileMaker::write(path, alpha, kDownloaded));
    Shown shown(true);
    ASSERT_TRUE(shown.show(dir.path()));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(shown.show(dir.path()));
    ASSERT_TRUE(DownloadFileMaker::write(path, memoryFile(QStringLiteral("Bravo"), QStringLiteral("Boiler")), kDownloaded));
    ASSERT_TRUE(shown.show(dir.path()));
    EXPECT_EQ(shown.v.file.DeviceName.trimmed(), QStringLiteral("Bravo"));
}

// A render that starts from another loaded file (printing has one of its own) gets every
// field loading sets, the logger's serial number too.
TEST(LoadCache, RestoresIntoAnotherLoadedFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kName);
    ASSERT_TRUE(DownloadFileMaker::write(path, memoryFile(QStringLiteral("Alpha"), QStringLiteral("Boiler")), kDownloaded));
    Shown shown(true);
    ASSERT_TRUE(shown.show(dir.path()));
    ASSERT_EQ(shown.v.file.LoggerSerial, 4711);
    auto other = std::make_unique<LoadedFile>();
    QString listingFailure;
    ASSERT_TRUE(shown.cache.restore(LoadCache::keyOf(path, shown.v.ctx.locale), *other, listingFailure));
    EXPECT_EQ(other->LoggerSerial, 4711);
    EXPECT_EQ(other->DeviceName, shown.v.file.DeviceName);
}

}
