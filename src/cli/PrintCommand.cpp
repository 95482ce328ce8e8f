#include "Commands.h"

#include <QTextStream>

namespace Commands {

int print(const QStringList& args)
{
    (void)args;
    QTextStream(stderr) << "orva print: not available in this build\n";
    return 1;
}

}
