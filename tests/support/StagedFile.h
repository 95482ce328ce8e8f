#pragma once
#include "support/DownloadFileMaker.h"
#include "support/ViewFixture.h"
#include "views/FileView.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// A small download file written to disk and rendered through every stage of a file view.
struct StagedFile : ViewFixture {
    QTemporaryDir dir;
    DownloadFileMaker maker;
    int records = 0;

    // printer: the target is a page, as printing draws on.
    explicit StagedFile(bool printer = false) : ViewFixture(1920, 1080, printer) { ctx.fileLocation = dir.path(); ctx.fileName = QStringLiteral("Dwl0001.CSV"); }

    QString path() const { return dir.filePath(ctx.fileName); }
    // Port p logs meter readings from slot `from` to `to`, rising `tenths` tenths of an Ah an
    // hour (one Ah unless told).
    void logPort(int p, int from, int to, int tenths = 10)
    {
        for (int s = from; s <= to; ++s)
            maker.setRecord(records++, p, s, uint16_t(1000 + tenths * s));
    }
    // Writes the file as downloaded at that time after so many logged hours.
    void write(const QDateTime& downloaded, int loggedHours)
    {
        maker.setLoggedHours(uint16_t(loggedHours));
        maker.setMemoryEnd(uint16_t(512 + 4 * std::max(records, 1)));
        ASSERT_TRUE(DownloadFileMaker::write(path(), maker.memoryImageFile(), downloaded));
    }
    // Writes the file and renders the view in Ah.
    void render(ViewButton view, const QDateTime& downloaded, int loggedHours)
    {
        write(downloaded, loggedHours);
        renderAgain(view, DisplayUnit::Current);
    }
    // Renders the file as written last.
    void renderAgain(ViewButton view, DisplayUnit unit)
    {
        target.reset();
        ctx.view = view;
        ctx.unit = unit;
        prepare();
        FileView::render(ctx);
    }
    void annotate(const QByteArray& text)
    {
        QFile file(dir.filePath(QStringLiteral("Dwl0001.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};
