#include "WindowCommand.h"

#include "frmORVA.h"
#include "link/QtSerialPorts.h"
#include "link/hid/HidLibraryFactory.h"

#include <QApplication>

namespace WindowCommand {

int run(bool demo)
{
    // The transports outlive the window, which lets go of them as it closes.
    const std::unique_ptr<HidLibrary> hid = makeHidLibrary(demo);
    QtSerialPorts serial;
    WindowOptions options;
    options.executableFolder = QCoreApplication::applicationDirPath();
    options.hid = hid.get();
    options.serial = &serial;
    frmORVA window(options);
    window.show();
    return QApplication::exec();
}

}
