/*
 * Keeps a single snapshot of a loaded file: keep copies it in under a key from keyOf, restore
 * copies it back out when a later key is equal, and a further keep replaces it.
 */
#include "LoadCache.h"

#include "files/LoadedFile.h"

#include <QFileInfo>

// Defined here, where LoadedFile is complete, since the unique_ptr cannot delete a type that is
// only declared.
LoadCache::LoadCache() = default;
LoadCache::~LoadCache() = default;

std::optional<LoadCache::Key> LoadCache::keyOf(const QString& path, const QLocale& locale)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Key{info.absoluteFilePath(), info.size(), info.lastModified(), locale};
}

bool LoadCache::restore(const std::optional<Key>& key, LoadedFile& file, QString& failure) const
{
    // An empty key never matches, and on a mismatch file and failure stay untouched.
    if (!key || !kept || !loaded || !(*key == *kept))
        return false;
    const LoadedFile& from = *loaded;
    // What the loading sets; the rest keeps what earlier renders left, as after a reading.
    file.FileFormat = from.FileFormat;
    file.StartDate = from.StartDate;
    file.EndDate = from.EndDate;
    file.Samples = from.Samples;
    file.SampleCount = from.SampleCount;
    file.FileImage = from.FileImage;
    file.DeviceName = from.DeviceName;
    file.LoggerSerial = from.LoggerSerial;
    file.MemoryEnd = from.MemoryEnd;
    file.LoggedHours = from.LoggedHours;
    if (from.FileFormat == 2) { // and what decoding the memory image sets
        file.SlotCount = from.SlotCount;
        file.HourUsage = from.HourUsage;
        file.SlotWallHour = from.SlotWallHour;
        file.AhGiven = from.AhGiven;
        file.PortHourCount = from.PortHourCount;
        file.FirstSlot = from.FirstSlot;
        file.LastSlot = from.LastSlot;
        file.StartHour = from.StartHour;
    }
    // The port records are not copied whole; replaying the recorded writes leaves their other
    // values alone.
    writes.applyTo(file.Ports);
    failure = listingFailure;
    return true;
}

void LoadCache::keep(const Key& key, const LoadedFile& file, const PortWrites& portWrites, const QString& failure)
{
    if (!loaded)
        loaded = std::make_unique<LoadedFile>();
    *loaded = file;
    writes = portWrites;
    listingFailure = failure;
    kept = key;
}

void LoadCache::forget()
{
    // The writes and failure text may stay, as restore stops before reaching them.
    kept.reset();
    loaded.reset();
}
