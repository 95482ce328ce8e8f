#include "support/DownloadFileMaker.h"
#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// As a shell runs it: `orva copy` makes no GUI application, so nothing it does may need one.
OrvaRun runCopy(const QStringList& args) { return runOrva(QStringList{QStringLiteral("copy")} + args); }

class CopyCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        clearSettings();
        DownloadFileMaker m;
        m.setDeviceName(QStringLiteral("Rig 7"));
        m.setLoggedHours(30);
        m.setRecord(0, 3, 4, 1000);
        m.setRecord(1, 3, 5, 1123);
        m.ports[2].pf = QStringLiteral("0.9");
        path = dir.filePath(QStringLiteral("Dwl0001.CSV"));
        ASSERT_TRUE(DownloadFileMaker::write(path, m.memoryImageFile(), QDateTime(QDate(2011, 6, 1), QTime(0, 20))));
    }

    static QList<QByteArray> rows(const QByteArray& out)
    {
        QList<QByteArray> r = out.split('\n');
        EXPECT_EQ(r.takeLast(), QByteArray());
        for (QByteArray& row : r) {
            EXPECT_TRUE(row.endsWith('\r'));
            row.chop(1);
        }
        return r;
    }

    static QByteArray port3(const QByteArray& row) { return row.split('\t').value(3); }
};

TEST_F(CopyCommand, PrintsTheClipboardTextOfTheFile)
{
    const OrvaRun r = runCopy({path, QStringLiteral("--unit"), QStringLiteral("0")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QByteArray> rows = CopyCommand::rows(r.out);
    // Logging began at 18:20 on 2011-05-30 (30 hours before the file's time): slot 4 is the
    // hour 22:00 there, as the Hourly chart shows it; slot 30 is midnight of 2011-06-01.
    ASSERT_EQ(rows.size(), 7 + 27 + 1 + 3); // slots 4..30, then three days
    EXPECT_EQ(rows[0], QByteArray("Rig 7     "));
    EXPECT_EQ(port3(rows[6]), QByteArray("12")); // Total
    EXPECT_TRUE(rows[7].startsWith("2011-05-30 22:00\t0.000\t0.000\t12.300\t"));
    EXPECT_TRUE(rows[33].startsWith("2011-06-01 00:00\t"));
    EXPECT_EQ(rows[34], QByteArray());
    EXPECT_TRUE(rows[35].startsWith("2011-05-30\t0.00\t0.00\t12.30\t"));
    EXPECT_TRUE(rows[36].startsWith("2011-05-31\t0.00\t0.00\t0.00\t"));
    EXPECT_TRUE(rows[37].startsWith("2011-06-01\t"));
}

TEST_F(CopyCommand, UnitAndCostFromOptionsOrSettings)
{
    storeSetting(Setting::Units, QStringLiteral("1"));
    storeSetting(Setting::CurrDefault, QStringLiteral("0.2"));
    EXPECT_EQ(port3(rows(runCopy({path}).out).value(7)), QByteArray("2.829"));
    EXPECT_EQ(port3(rows(runCopy({path, QStringLiteral("--unit"), QStringLiteral("2")}).out).value(7)),
              QByteArray("2.546"));
    EXPECT_EQ(port3(rows(runCopy({path, QStringLiteral("--unit"), QStringLiteral("3")}).out).value(7)),
              QByteArray("0.509")); // 2.546 kWh at 0.2
    EXPECT_EQ(port3(rows(runCopy({path, QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"),
                                   QStringLiteral("1")})
                             .out)
                        .value(7)),
              QByteArray("2.546"));
}

TEST_F(CopyCommand, AnnotationFileBesideTheFileApplies)
{
    QFile side(dir.filePath(QStringLiteral("Dwl0001.txt")));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("Device\tBoiler room\r\n3\t9\tHeater\t\t110\t1\t0\t1\r\n");
    side.close();
    const QList<QByteArray> r = rows(runCopy({path, QStringLiteral("--unit"), QStringLiteral("1")}).out);
    EXPECT_EQ(r.value(0), QByteArray("Boiler room"));
    EXPECT_EQ(port3(r.value(2)), QByteArray("Heater"));
    EXPECT_EQ(port3(r.value(7)), QByteArray("1.353"));
}

TEST_F(CopyCommand, Failures)
{
    for (const QStringList& bad : {QStringList{}, QStringList{path, QStringLiteral("--unit")},
                                   QStringList{path, QStringLiteral("--unit"), QStringLiteral("4")},
                                   QStringList{path, QStringLiteral("--unit"), QStringLiteral("x")},
                                   QStringList{path, path}, QStringList{path, QStringLiteral("--view")}}) {
        const OrvaRun r = runCopy(bad);
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }

    const QString missing = dir.filePath(QStringLiteral("gone.CSV"));
    const OrvaRun gone = runCopy({missing});
    EXPECT_EQ(gone.code, 1);
    EXPECT_TRUE(gone.err.contains((missing + ": No such file or directory").toLocal8Bit())) << gone.err.constData();
    EXPECT_TRUE(gone.out.isEmpty());

    const OrvaRun folder = runCopy({dir.path()});
    EXPECT_EQ(folder.code, 1);
    EXPECT_TRUE(folder.err.contains((dir.path() + ": it is a folder").toLocal8Bit())) << folder.err.constData();

    const QString empty = dir.filePath(QStringLiteral("empty.CSV"));
    ASSERT_TRUE(DownloadFileMaker::write(empty, DownloadFileMaker().memoryImageFile(0, 7)));
    const OrvaRun none = runCopy({empty});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains((empty + ": No valid data found in file\n").toLocal8Bit()));
    EXPECT_TRUE(none.out.isEmpty());
}

}
