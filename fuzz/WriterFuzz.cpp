// Feeds arbitrary logger state and live row texts to the download file writer, and reads the
// file back: whatever the logger sent and the user typed, the file reads as a memory-image
// file whose dump is the logger's memory, byte for byte.
#include "FuzzInput.h"
#include "files/DownloadFileReader.h"
#include "files/DownloadFileWriter.h"
#include "files/LoadedFile.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A text as a user could type it: any characters, commas and line breaks included.
QString typed(FuzzInput& in) { return QString::fromUtf8(in.bytes(in.byte() % 24)); }

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto state = std::make_unique<LoggerState>();
    static auto file = std::make_unique<LoadedFile>();
    *state = LoggerState{};
    FuzzInput in{data, size};
    const QByteArray info = in.bytes(in.byte());
    std::copy(info.begin(), info.end(), state->InfoBytes.begin());
    // Memory in pieces at chosen places, so that a short input reaches every part of it.
    for (int piece = in.byte() % 8; piece > 0; --piece) {
        const size_t at = (size_t(in.byte()) << 8 | in.byte()) % state->MemoryImage.size();
        const QByteArray b = in.bytes(in.byte());
        std::copy_n(b.begin(), std::min<size_t>(size_t(b.size()), state->MemoryImage.size() - at), state->MemoryImage.begin() + qsizetype(at));
    }
    DownloadFileWriter::Rows rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        state->PortSerial[i] = int16_t(in.byte() << 8 | in.byte());
        state->PortTotalHigh[i] = in.byte() << 8 | in.byte();
        state->PortTotalLow[i] = (in.byte() << 8 | in.byte()) - 1000;
        rows[i] = {typed(in), typed(in), typed(in)};
    }

    const QByteArray text = DownloadFileWriter::fileText(*state, rows);
    DownloadFileReader(*file, 40918.5, 40918.4).read(text);
    if (file->FileFormat != 2 || !std::equal(state->MemoryImage.begin(), state->MemoryImage.begin() + 65536, file->FileImage.begin()))
        std::abort(); // the dump did not read back as the memory it came from
    return 0;
}
