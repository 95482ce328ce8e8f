/*
 * Checks the download text built from a logger's state and its port rows, and the saving of that
 * text to disk. SmallLogger sets a few bytes and rows whose output can be worked out by hand, and
 * three tests share it. The text tests compare whole lines, while the replacement test holds the
 * written file against fileText for the same input, so it relies on the text tests for the content
 * itself.
 */
#include "files/DownloadFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SmallLogger {
    LoggerState state;
    DownloadFileWriter::Rows rows;

    SmallLogger()
    {
        // Words lie high byte first: 4711 is 0x1267, so 0x12 goes to byte k and 0x67 to byte k +
        // 1.
        auto word = [&](int k, int v) {
            state.InfoBytes[size_t(k)] = uint8_t(v >> 8);
            state.InfoBytes[size_t(k) + 1] = uint8_t(v);
        };
        const int device[] = {4711, 3, 3600, 0, 1000, 12, 2, 65535};
        for (int i = 0; i < 8; ++i)
            word(2 * i, device[i]);
        word(16, 1234);         // sensor serial of port 1
        word(16 + 8 * 29, 99);  // port 30
        state.PortSerial[0] = -5;
        state.PortTotalHigh[0] = 12;
        state.PortTotalLow[0] = 345;
        state.PortTotalLow[1] = 7;
        state.PortTotalHigh[2] = 3;
        state.PortTotalLow[2] = 7;
        state.MemoryImage[64] = 0x01;
        state.MemoryImage[65] = 0x02;
        state.MemoryImage[65534] = 0xFF;
        state.MemoryImage[65535] = 0xFF;
        for (auto& row : rows)
            row = {"", "230", "1.0"};
        rows[0] = {"  Drill  ", "230", "0.85"};
        // Commas would add fields to the port line, so the name's comma becomes a space and the
        // decimal commas become points.
        rows[1] = {"Saw, big", "2,30", "0,9"};
        rows[2] = {QString::fromUtf8("Lüfter"), "", ""};
        rows[3] = {QString(10, QChar(0)), "230", "1.0"}; // a name never written: zero bytes
    }
};

QList<QByteArray> linesOf(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    return lines;
}

TEST(DownloadFileWriter, SmallKnownState)
{
    const SmallLogger logger;
    const QByteArray text = DownloadFileWriter::fileText(logger.state, logger.rows);
    EXPECT_TRUE(text.endsWith("\r\n"));
    // One device line, 30 port lines, a blank line and 65536 / 64 = 1024 dump lines make 1056.
    EXPECT_EQ(text.count("\r\n"), 1056);
    EXPECT_EQ(text.count('\n'), 1056); // no bare line feeds
    const QList<QByteArray> lines = linesOf(text);
    // The byte FC is the Windows-1252 ü. The literal is split after it because the f of "fter"
    // would otherwise be read as another hex digit.
    const QByteArray expectedHead =
        "Device,4711,3,3600,0,1000,12,2,65535\r\n"
        "Port01,Drill,-5,230,0.85,1234,120345\r\n"
        "Port02,Saw  big,0,2.30,0.9,0,00007\r\n"
        "Port03,L\xFC" "fter,0,,,0,30007\r\n"
        "Port04,,0,230,1.0,0,00000\r\n";
    EXPECT_EQ(text.left(expectedHead.size()), expectedHead);
    EXPECT_EQ(lines[30], "Port30,,0,230,1.0,99,00000\r");
    EXPECT_EQ(lines[31], "\r");
    const QByteArray zeros31 = QByteArray(",0").repeated(31);
    EXPECT_EQ(lines[32], " 0 " + QByteArray(",0").repeated(32) + "\r");
    EXPECT_EQ(lines[33], " 64 ,258" + zeros31 + "\r");
    // Offset 65472 is 1023 * 64, so its line stands at index 32 + 1023 = 1055.
    EXPECT_EQ(lines[1055], " 65472 " + zeros31 + ",65535\r");
    EXPECT_EQ(lines[1056], "");
}

TEST(DownloadFileWriter, AllZeroLogger)
{
    const LoggerState state;
    DownloadFileWriter::Rows rows;
    const QList<QByteArray> lines = linesOf(DownloadFileWriter::fileText(state, rows));
    EXPECT_EQ(lines[0], "Device,0,0,0,0,0,0,0,0\r");
    EXPECT_EQ(lines[1], "Port01,,0,,,0,00000\r");
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(lines[i].split(',').size(), 7) << i;
}

TEST(DownloadFileWriter, TotalText)
{
    // The high part is written as it is and the low part follows with at least four digits, so 12
    // and 345 give 120345, while 12345 keeps its five digits.
    EXPECT_EQ(DownloadFileWriter::totalText(12, 345), "120345");
    EXPECT_EQ(DownloadFileWriter::totalText(0, 345), "00345");
    EXPECT_EQ(DownloadFileWriter::totalText(0, 7), "00007");
    EXPECT_EQ(DownloadFileWriter::totalText(3, 7), "30007");
    EXPECT_EQ(DownloadFileWriter::totalText(1, 12345), "112345");
    EXPECT_EQ(DownloadFileWriter::totalText(0, -5), "0-0005");
}

TEST(DownloadFileWriter, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.CSV");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new text, so bytes left over from it would show in
        // the comparison.
        old.write(QByteArray(300000, 'x'));
    }
    const SmallLogger logger;
    const DownloadFileWriter::Result result = DownloadFileWriter::WriteDownloadFile(logger.state, logger.rows, path);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Data download complete into " + path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), DownloadFileWriter::fileText(logger.state, logger.rows));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.CSV"}); // no temporary left
}

TEST(DownloadFileWriter, FailureNamesThePathAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/d.CSV");
    const SmallLogger logger;
    const DownloadFileWriter::Result result = DownloadFileWriter::WriteDownloadFile(logger.state, logger.rows, path);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith("Download could not be saved: " + path + " (")) << result.message.toStdString();
    // A text longer than the one with empty parentheses proves that a reason stands between them.
    EXPECT_GT(result.message.size(), QString("Download could not be saved: " + path + " ()").size());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}
