#pragma once
#include "LiveColumns.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

class DrawTarget;
struct EditorRows;
struct LoggerState;
struct RenderContext;
struct ViewSettings;

// The lower part of the live view: one row per logger port with serial number, status,
// name box, present current, total in the display unit, voltage and power-factor boxes,
// and a bar of the current on a 0..60 A scale. Fills the live port tables of the logger
// state from the information answers.
namespace LivePortTable {
// What a row prints; its boxes hold the rest.
struct RowTexts {
    QString port, serial, status, current;
    std::optional<QString> total; // none when a box the unit needs holds no number
    double amps = 0;
};
// Every live row filled (fillRow) and its texts, the first live row first.
std::vector<RowTexts> fill(RenderContext& ctx, bool usb);
// The columns that hold those texts in the target's font.
LiveColumns columns(const DrawTarget& target, const std::vector<RowTexts>& rows);
// The header, the scale when the picture has room for it, the rows and their boxes.
void draw(RenderContext& ctx, const std::vector<RowTexts>& rows, const LiveColumns& columns);
// The live rows: 30 over USB, 10 over RS-232 (the rows beyond are never filled there).
int rowCount(bool usb);
// What drawing live row `row` leaves behind, without drawing: the live tables of its port
// (serial number, current, total) from the information answers, the logger's name in its
// name box (a USB row keeps a pending edit), and the defaults in its voltage and
// power-factor boxes. The download file's port lines are made from these.
void fillRow(LoggerState& logger, EditorRows& editors, int row, bool usb, const ViewSettings& settings,
             const QLocale& locale);
// The defaults go into live row `row`'s voltage and power-factor boxes where the box is empty
// or reads as 0; whatever else the user typed stays. A default that is no usable figure gives
// way to the built-in one (SettingsSchema::usableVoltDefault, usablePFDefault).
void fillDefaults(EditorRows& editors, int row, const QString& voltDefault, const QString& pfDefault,
                  const QLocale& locale);
}
