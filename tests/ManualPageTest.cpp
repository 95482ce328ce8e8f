// The manual pages name every option and environment variable the programs take.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The test data path is a string literal joined to the rest at compile time. cleanPath folds the
// two ".." steps, leaving the folder that holds packaging, src and tools.
const QString kRoot = QDir::cleanPath(QStringLiteral(ORVA_TEST_DATA "/../.."));

// The text of one section (".SH NAME" up to the next ".SH") of a manual page, with the
// page's escaped hyphens ("\-") read as hyphens.
QString section(const QString& page, const QString& name)
{
    QFile file(kRoot + QStringLiteral("/packaging/") + page);
    // A page that can't be opened gives an empty text, as a section that isn't there does. The
    // tests then fail once for every name they look up.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Without this, "\-\-help" in the page would never equal the "--help" a program prints.
    const QString text = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // The newline ends the name, so a longer heading that merely begins with it is passed over.
    const qsizetype start = text.indexOf(QStringLiteral(".SH ") + name + QLatin1Char('\n'));
    if (start < 0)
        return {};
    // The last section has no heading after it; the length of -1 then makes mid() run to the end
    // of the page.
    const qsizetype end = text.indexOf(QStringLiteral("\n.SH "), start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Every line of the section that starts an entry (".B", ".BI" after ".TP") names what.
QSet<QString> entries(const QString& section)
{
    QSet<QString> names;
    const QStringList lines = section.split(QLatin1Char('\n'));
    // The capture stops at the first blank, so an argument after the option's name is left out.
    static const QRegularExpression first(QStringLiteral("^\\.BI? +(\\S+)"));
    // Starts at 1 because each line is judged by the one before it, which must be exactly ".TP".
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i - 1] == QLatin1String(".TP"))
            if (const QRegularExpressionMatch m = first.match(lines[i]); m.hasMatch())
                names.insert(m.captured(1));
    return names;
}

}

TEST(ManualPage, TheSimulatedLoggersPageDescribesEveryOptionItTakes)
{
    QProcess sim;
    sim.start(QStringLiteral(ORVA_BINARY_DIR "/tools/logger-sim/orva-logger-sim"), {QStringLiteral("--help")});
    // Also false when the program can't be started, so a missing binary stops the test here.
    ASSERT_TRUE(sim.waitForFinished(10000));
    const QString usage = QString::fromUtf8(sim.readAllStandardOutput());
    // Options are taken from the program's own help text; the set folds repeated mentions into
    // one.
    static const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    QSet<QString> options;
    for (const QRegularExpressionMatch& m : option.globalMatch(usage))
        options.insert(m.captured());
    // Guards against an empty pass: with no options found, the loop below would check nothing.
    ASSERT_GT(options.size(), 10) << usage.toStdString();
    const QString synopsis = section(QStringLiteral("orva-logger-sim.1"), QStringLiteral("SYNOPSIS"));
    const QSet<QString> described = entries(section(QStringLiteral("orva-logger-sim.1"), QStringLiteral("OPTIONS")));
    for (const QString& o : options) {
        EXPECT_TRUE(described.contains(o)) << o.toStdString() << " is not described under OPTIONS";
        EXPECT_TRUE(synopsis.contains(o)) << o.toStdString() << " is not in the SYNOPSIS";
    }
}

TEST(ManualPage, OrvasPageDescribesEveryEnvironmentVariableItReads)
{
    // Every "ORVA_..." text of the programs' sources is a variable they read.
    QSet<QString> variables;
    // The quotes belong to the pattern, so only a whole string literal counts; a macro such as
    // ORVA_BINARY_DIR, written bare, doesn't.
    static const QRegularExpression name(QStringLiteral("\"(ORVA_[A-Z_]+)\""));
    for (const QString& folder : {QStringLiteral("/src"), QStringLiteral("/tools")}) {
        QDirIterator it(kRoot + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            for (const QRegularExpressionMatch& m : name.globalMatch(QString::fromUtf8(file.readAll())))
                variables.insert(m.captured(1));
        }
    }
    ASSERT_GE(variables.size(), 5) << "the sources were not found under " << kRoot.toStdString();
    const QSet<QString> described = entries(section(QStringLiteral("orva.1"), QStringLiteral("ENVIRONMENT")));
    // Checked one way only: an entry on the page that no source mentions goes unnoticed.
    for (const QString& v : variables)
        EXPECT_TRUE(described.contains(v)) << v.toStdString() << " is not described under ENVIRONMENT";
}
