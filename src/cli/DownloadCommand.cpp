#include "Commands.h"

#include <QTextStream>

namespace Commands {

int download(const QStringList& args)
{
    (void)args;
    QTextStream(stderr) << "orva download: not available in this build\n";
    return 1;
}

}
