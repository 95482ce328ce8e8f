#pragma once
#include "common/DateNumber.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QDate>

// A file view's render context over a recording target, with the loaded file filled by
// the test instead of by loading.
struct ViewFixture {
    RecordingTarget target;
    EditorRows editors;
    LoggerState logger;
    LoadedFile file;
    RenderContext ctx{target, editors, logger, file};

    explicit ViewFixture(int widthPx = 1920, int heightPx = 1080, bool printer = false)
        : target(widthPx, heightPx, printer)
    {
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx.currencySymbol = QStringLiteral("€");
        ctx.setPictureHeight = [this](double twips) {
            ctx.pictureHeight = twips;
            if (!target.isPrinter())
                target.setSizePx(int(target.deviceWidth()), int(twips / target.twipsPerPixelY()));
        };
    }

    static double day(int y, int m, int d) { return DateNumber::fromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); }

    // A memory-image file of `slots` logged hours from `start` at `startHour`, all ports out of use.
    void memoryFile(double start, int startHour, int firstSlot, int lastSlot)
    {
        file.FileFormat = 2;
        file.StartDate = start;
        file.StartHour = startHour;
        file.FirstSlot = firstSlot;
        file.LastSlot = lastSlot;
        file.EndDate = start + (startHour + lastSlot) / 24 + 1;
        file.DeviceName = QStringLiteral("Test rig");
        for (PortRecord& port : file.Ports)
            port.InUse = 0;
    }

    void usePort(int p, const QString& name, int sn, int volt = 230, float pf = 0.95f)
    {
        PortRecord& port = file.Ports[size_t(p)];
        port.Name = name;
        port.SN = sn;
        port.Volt = volt;
        port.PF = pf;
        port.InUse = 1;
        file.PortHourCount[size_t(p)] = file.LastSlot - file.FirstSlot + 1;
        editors.ChkUse[size_t(p)].checked = true;
    }

    // Sets the chosen unit's column (kWh by default) of one cell.
    void setUsage(int p, int slot, float v) { file.cell(p, slot).KWh = v; }

    // Frame as a render sets it up: twips from the top left, the font, LH and CW.
    void prepare()
    {
        target.resetScale();
        RenderFrame::prepare(ctx);
    }
};
