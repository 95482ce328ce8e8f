#include "Commands.h"

#include <QTextStream>

namespace Commands {

int ports(const QStringList& args)
{
    (void)args;
    QTextStream(stderr) << "orva ports: not available in this build\n";
    return 1;
}

}
