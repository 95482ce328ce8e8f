#include "Commands.h"

#include <QTextStream>

namespace Commands {

int copy(const QStringList& args)
{
    (void)args;
    QTextStream(stderr) << "orva copy: not available in this build\n";
    return 1;
}

}
