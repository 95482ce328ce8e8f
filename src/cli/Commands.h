#pragma once
#include <QStringList>

// Subcommands of `orva`. Each gets the arguments after its name and returns the exit
// code: 0 done, 1 the job failed (message on stderr), 2 bad arguments. The application
// object already exists when they run.
namespace Commands {
int copy(const QStringList& args);
// The range's figures per port in use and for all, tab-separated.
int figures(const QStringList& args);
int render(const QStringList& args);
int print(const QStringList& args);
int download(const QStringList& args);
int ports(const QStringList& args);
// import PATH... | list | check: the history of downloads.
int history(const QStringList& args);
}
