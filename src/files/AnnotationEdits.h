#pragma once
#include "AnnotationFile.h"
#include "common/FileStamp.h"

#include <QString>
#include <array>
#include <optional>

// What one window changed in a download file's records: per port only the fields the user
// changed, and the device name when its box was edited. They are written over what the side
// file holds at the time (AnnotationFile::writeEdits), so that two windows on one file keep
// each other's edits.
struct AnnotationEdits {
    struct Port {
        std::optional<QString> name;
        std::optional<int32_t> volt;
        std::optional<float> pf;
        std::optional<int32_t> inUse;

        bool operator==(const Port&) const = default;
    };

    // The file the edits were made on.
    struct Target {
        QString sidePath;
        QString downloadPath;
        // The download file as the window showed it: once that has been replaced or deleted,
        // the edits belong to no file and are not written.
        std::optional<FileStamp> madeOn;

        bool operator==(const Target&) const = default;
    };

    Target file;
    // What the window showed: it stands for the lines the side file does not hold (all of
    // them while there is none).
    AnnotationFile::PortTable shown{};
    QString shownDevice;

    std::optional<QString> deviceName;
    std::array<Port, 31> ports{};

    bool empty() const;
    // Adds later edits of the same file: a field edited in both takes the later value.
    void add(const AnnotationEdits& later);
    // The edited fields over ports and device.
    void applyTo(AnnotationFile::PortTable& ports, QString& device) const;
};
