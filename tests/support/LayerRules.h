#pragma once
#include <QString>
#include <QStringList>

// The allowed directions of #include between the folders of src/ and tools/:
// app, cli -> views -> history -> files, views -> link -> link/hid -> sim -> common, strictly
// downward; app and cli never include each other; link never includes files; files takes
// link/LoggerState.h only; history stands on files and common alone; nothing in src/
// includes tools/; link, link/hid, files, history, sim and common include no QtGui,
// QtWidgets or QtPrintSupport header; only history includes a QtSql header.
class LayerRules {
public:
    // `root` holds src/ and tools/; `qtHeaders` the folder with QtGui/, QtWidgets/ ...
    LayerRules(QString root, QString qtHeaders);

    // One text per forbidden include: "path:line: what is wrong", path relative to root.
    QStringList violations() const;

private:
    QStringList violationsOf(const QString& relativePath) const;
    QString problem(const QString& from, const QString& include, bool quoted) const;
    QString resolve(const QString& from, const QString& include) const;
    bool isGuiHeader(const QString& include) const;
    bool isModuleHeader(const QString& module, const QString& include) const;

    QString root;
    QString qtHeaders;
};
