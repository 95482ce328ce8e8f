/*
 * Runs the include rules of LayerRules twice: over the project's own source tree, where no
 * violation may be found, and over small throwaway trees that each hold one include under test.
 * The second run shows that the rules do report what they should, without which the empty result
 * of the first would mean little. Both go through violations(), which gives a list of texts, one
 * for each offending include. The throwaway trees are written to disk first, as the rules are
 * given a root folder and not file contents.
 */
#include "support/LayerRules.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Asked of the Qt library at run time, so the folder follows the Qt installation the test runs
// with and no path is fixed here.
QString qtHeaders()
{
    return QLibraryInfo::path(QLibraryInfo::HeadersPath);
}

// The folders of a small source tree, one header in each.
const QStringList kTreeFiles = {
    "src/main.cpp", "src/common/Day.h", "src/sim/Model.h", "src/link/hid/Hid.h", "src/link/LoggerState.h",
    "src/link/Packets.h", "src/files/Reader.h", "src/history/Store.h", "src/views/Chart.h", "src/app/Window.h",
    "src/cli/Command.h",
    "tools/logger-sim/Pty.h",
};

// Creates the missing folders on the way and replaces a file that is already there. A failed
// ASSERT here leaves only this helper: the test is marked failed, but its caller runs on.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}

TEST(LayerTest, TheSourcesIncludeOnlyDownwards)
{
    const QString root = QDir::cleanPath(QStringLiteral(ORVA_TEST_DATA) + "/../..");
    // A wrong root might hold no sources at all, and the empty list expected next would then prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(root + "/src/main.cpp"));
    // Joined into one string, so that a failure prints every violation and not just their number.
    EXPECT_EQ(LayerRules(root, qtHeaders()).violations().join('\n').toStdString(), "");
}

TEST(LayerTest, EachForbiddenDirectionIsNamedWithFileAndLine)
{
    struct Case {
        const char* file;
        const char* include;
        // Otherwise a part of the message that must appear, not the whole of it.
        const char* violation; // empty: allowed
    };
    // The include carries its own quotes or angle brackets, since it is pasted as it stands after
    // #include.
    const std::vector<Case> cases = {
        {"src/app/Window.h", "\"views/Chart.h\"", ""},
        {"src/app/Window.h", "\"cli/Command.h\"", "app includes src/cli/Command.h from cli"},
        {"src/cli/Command.h", "\"app/Window.h\"", "cli includes src/app/Window.h from app"},
        {"src/cli/Command.h", "<QImage>", ""},
        {"src/views/Chart.h", "\"files/Reader.h\"", ""},
        {"src/views/Chart.h", "\"app/Window.h\"", "views includes src/app/Window.h"},
        {"src/views/Chart.h", "\"history/Store.h\"", ""},
        {"src/history/Store.h", "\"files/Reader.h\"", ""},
        {"src/history/Store.h", "\"common/Day.h\"", ""},
        {"src/history/Store.h", "\"views/Chart.h\"", "history includes src/views/Chart.h"},
        {"src/history/Store.h", "\"link/LoggerState.h\"", "it stands on files alone"},
        {"src/files/Reader.h", "\"history/Store.h\"", "files includes src/history/Store.h"},
        {"src/history/Store.h", "<QImage>", "history includes the GUI header"},
        {"src/history/Store.h", "<QSqlQuery>", ""},
        {"src/history/Store.h", "<QtSql/QSqlDatabase>", ""},
        {"src/views/Chart.h", "<QSqlQuery>", "views includes the SQL header <QSqlQuery>"},
        {"src/files/Reader.h", "<QtSql/QSqlDatabase>", "files includes the SQL header"},
        {"src/history/Store.h", "<sqlite3.h>", ""},
        {"src/views/Chart.h", "<sqlite3.h>", "views includes the SQL header <sqlite3.h>"},
        {"src/files/Reader.h", "\"link/LoggerState.h\"", ""},
        {"src/files/Reader.h", "\"link/Packets.h\"", "of link it may use LoggerState.h only"},
        {"src/files/Reader.h", "\"views/Chart.h\"", "files includes src/views/Chart.h"},
        {"src/link/Packets.h", "\"files/Reader.h\"", "link includes src/files/Reader.h from files"},
        {"src/link/Packets.h", "\"hid/Hid.h\"", ""},
        {"src/link/hid/Hid.h", "\"link/Packets.h\"", "link/hid includes src/link/Packets.h"},
        {"src/link/hid/Hid.h", "\"sim/Model.h\"", ""},
        {"src/sim/Model.h", "\"link/hid/Hid.h\"", "sim includes src/link/hid/Hid.h"},
        {"src/sim/Model.h", "\"common/Day.h\"", ""},
        {"src/common/Day.h", "\"sim/Model.h\"", "common includes src/sim/Model.h"},
        {"src/link/hid/Hid.h", "\"../../../tools/logger-sim/Pty.h\"", "src/ includes tools/logger-sim/Pty.h"},
        {"src/link/hid/Hid.h", "\"model/Gone.h\"", "\"model/Gone.h\" is found neither"},
        {"src/main.cpp", "\"app/Window.h\"", ""},
        {"tools/logger-sim/Pty.h", "\"link/Packets.h\"", ""},
        {"tools/logger-sim/Pty.h", "\"cli/Command.h\"", "tools include src/cli/Command.h"},
        {"src/link/Packets.h", "<QByteArray>", ""},
        {"src/link/Packets.h", "<QImage>", "link includes the GUI header <QImage>"},
        {"src/files/Reader.h", "<QtWidgets/QWidget>", "files includes the GUI header"},
        {"src/common/Day.h", "<QtGui>", "common includes the GUI header"},
        {"src/sim/Model.h", "<QPrinter>", "sim includes the GUI header"},
        {"src/link/hid/Hid.h", "<QColor>", "link/hid includes the GUI header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.include);
        // A new tree for each case, so that an include written for an earlier case can't add a
        // second violation.
        QTemporaryDir dir;
        for (const QString& f : kTreeFiles)
            write(dir.filePath(f), "#pragma once\n");
        write(dir.filePath(c.file), QByteArray("#pragma once\n\n#include ") + c.include + "\n");
        const QStringList found = LayerRules(dir.path(), qtHeaders()).violations();
        if (*c.violation == 0) {
            EXPECT_EQ(found.join('\n').toStdString(), "");
            continue;
        }
        // ASSERT, as found[0] below needs an entry to exist.
        ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
        EXPECT_TRUE(found[0].startsWith(QString(c.file) + ":3: ")) << found[0].toStdString();
        EXPECT_TRUE(found[0].contains(c.violation)) << found[0].toStdString();
    }
}
