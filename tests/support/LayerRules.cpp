/*
 * Checks the #include lines of the sources under src/ and tools/ against a ranking of their
 * folders. violations() walks both trees, violationsOf() picks the includes out of one file, and
 * problem() judges each: angle-bracket includes by Qt module, quoted ones by the folder of the
 * file they resolve to. Nothing is cached between calls, so each run reads the tree as it is on
 * disk. An empty text from problem() means the include is allowed.
 */
#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <map>

namespace {

// Higher includes lower; equal ranks of different folders never include each other.
const std::map<QString, int> kRank = {
    {"common", 0}, {"sim", 1}, {"link/hid", 2}, {"link", 3}, {"files", 3}, {"history", 4},
    {"views", 5}, {"app", 6}, {"cli", 6}, {"main", 7}, {"tools", 7},
};

const QStringList kGuiModules = {"QtGui", "QtWidgets", "QtPrintSupport"};
// All SQL lives in history/.
const QString kSqlModule = "QtSql";
const QString kSqlLayer = "history";

// The layer of a path relative to the root: "src/link/hid/X.h" -> "link/hid".
QString layerOf(const QString& path)
{
    if (path.startsWith("tools/"))
        return "tools";
    // A file directly in src/ has two parts and counts as "main"; deeper folders count as their
    // top one, so "src/app/x/Y.h" is "app".
    const QStringList parts = path.split('/');
    if (parts.size() == 2)
        return "main";
    // More than three parts means that "hid" is a folder here and not the file's own name.
    if (parts[1] == "link" && parts.size() > 3 && parts[2] == "hid")
        return "link/hid";
    return parts[1];
}

bool mayUseGui(const QString& layer)
{
    // at() throws for a layer that kRank lacks, so a new folder under src/ needs an entry there.
    return kRank.at(layer) >= kRank.at("views");
}

}

LayerRules::LayerRules(QString root, QString qtHeaders)
    : root(std::move(root))
    , qtHeaders(std::move(qtHeaders))
{
}

QStringList LayerRules::violations() const
{
    QStringList found;
    const QDir base(root);
    for (const QString top : {"src", "tools"}) {
        QDirIterator it(base.filePath(top), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        // layerOf() expects paths that start with "src/" or "tools/", hence the path relative to
        // the root.
        while (it.hasNext())
            found << violationsOf(base.relativeFilePath(it.next()));
    }
    found.sort();
    return found;
}

QStringList LayerRules::violationsOf(const QString& relativePath) const
{
    // Works line by line without preprocessing, so includes in inactive #if branches are checked
    // too.
    static const QRegularExpression include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    QFile file(QDir(root).filePath(relativePath));
    // An unreadable file counts as a violation, so that it cannot pass unchecked.
    if (!file.open(QIODevice::ReadOnly))
        return {relativePath + ": cannot be read"};
    QStringList found;
    QTextStream in(&file);
    for (int line = 1; !in.atEnd(); ++line) {
        const QRegularExpressionMatch m = include.match(in.readLine());
        if (!m.hasMatch())
            continue;
        const QString what = problem(relativePath, m.captured(2), m.captured(1) == "\"");
        if (!what.isEmpty())
            found << QString("%1:%2: %3").arg(relativePath).arg(line).arg(what);
    }
    return found;
}

QString LayerRules::problem(const QString& from, const QString& include, bool quoted) const
{
    const QString layer = layerOf(from);
    if (!quoted) {
        if (isGuiHeader(include) && !mayUseGui(layer))
            return QString("%1 includes the GUI header <%2>").arg(layer, include);
        // SQLite's own header too: the history steps a period's rows through its handle.
        const bool sql = isModuleHeader(kSqlModule, include) || include == QLatin1String("sqlite3.h");
        if (sql && layer != kSqlLayer)
            return QString("%1 includes the SQL header <%2>; SQL lives in history/").arg(layer, include);
        return {};
    }
    const QString target = resolve(from, include);
    if (target.isEmpty())
        return QString("\"%1\" is found neither beside the file nor in src/").arg(include);
    const QString to = layerOf(target);
    // Must come before the rank check, which refuses equal ranks and so would forbid includes
    // within a folder.
    if (to == layer)
        return {};
    if (from.startsWith("src/") && to == "tools")
        return QString("src/ includes %1 from tools/").arg(target);
    // Needed beside the ranks: tools (7) stands above app and cli (6), so the last check would let
    // these pass.
    if (layer == "tools" && (to == "app" || to == "cli"))
        return QString("tools include %1, which is the window's or the commands'").arg(target);
    if (layer == "link" && to == "files")
        return QString("link includes %1 from files").arg(target);
    // The ranks alone would also allow sim, link and link/hid, which lie below history.
    if (layer == "history" && to != "files" && to != "common")
        return QString("history includes %1 from %2; it stands on files alone").arg(target, to);
    if (layer == "files" && to == "link" && target != "src/link/LoggerState.h")
        return QString("files includes %1; of link it may use LoggerState.h only").arg(target);
    // files and link share rank 3. The exception lets through only LoggerState.h, since the check
    // above has already returned for other link headers.
    if (kRank.at(to) >= kRank.at(layer) && !(layer == "files" && to == "link"))
        return QString("%1 includes %2 from %3, which is not below it").arg(layer, target, to);
    return {};
}

// Beside the including file first, then from src/, as the compiler's search path does.
QString LayerRules::resolve(const QString& from, const QString& include) const
{
    const QDir base(root);
    // Cleaning resolves "..", so "../views/X.h" from src/app becomes "src/views/X.h" and layerOf()
    // sees the real folder.
    const QString beside = QDir::cleanPath(QFileInfo(from).path() + '/' + include);
    if (QFileInfo::exists(base.filePath(beside)))
        return beside;
    const QString inSrc = QDir::cleanPath("src/" + include);
    if (QFileInfo::exists(base.filePath(inSrc)))
        return inSrc;
    return {};
}

bool LayerRules::isGuiHeader(const QString& include) const
{
    for (const QString& m : kGuiModules)
        if (isModuleHeader(m, include))
            return true;
    return false;
}

bool LayerRules::isModuleHeader(const QString& module, const QString& include) const
{
    // Matches "QtSql/QSqlQuery" and also the bare module header "QtSql".
    if (include.section('/', 0, 0) == module)
        return true;
    // A bare name such as "QSqlQuery" doesn't tell its module, so it is looked up in the module's
    // folder. This depends on qtHeaders: with a wrong folder, bare names match no module.
    return !include.contains('/') && QFileInfo::exists(QDir(qtHeaders).filePath(module + '/' + include));
}
