#include "app/frmORVA.h"
#include "cli/Commands.h"

#include <QApplication>

namespace Commands {

int window(bool demo)
{
    (void)demo;
    WindowOptions options;
    options.executableFolder = QCoreApplication::applicationDirPath();
    frmORVA window(options);
    window.show();
    return QApplication::exec();
}

}
