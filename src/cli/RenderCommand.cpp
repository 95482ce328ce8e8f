#include "Commands.h"

#include <QTextStream>

namespace Commands {

int render(const QStringList& args)
{
    (void)args;
    QTextStream(stderr) << "orva render: not available in this build\n";
    return 1;
}

}
