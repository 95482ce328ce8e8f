#pragma once
#include <array>
#include <cstdint>

// What the logger and the PC agree on: question addresses (high byte * 256 + low byte), the
// memory layout and the USB identities. The link, the record decoding, the simulated logger
// and the fuzz targets all sit above this folder, so the facts live here, once.
namespace LoggerProtocol {

// An answer carries one block of 64 bytes; the memory is 1024 blocks, the information
// words 4 blocks.
constexpr int kBlockSize = 64;
constexpr int kMemorySize = 65536;
constexpr int kLastBlock = kMemorySize / kBlockSize - 1;
constexpr int kInfoSize = 256;
constexpr int kInfoBlocks = kInfoSize / kBlockSize;

// Blocks 0..7 hold the port names; records of 4 bytes start at byte 512. A full logger has
// filled its record area up to byte 65500 and reports its memory position as 0.
constexpr int kNameBlocks = 8;
constexpr int kFirstDataBlock = kNameBlocks;
constexpr int kRecordStart = kFirstDataBlock * kBlockSize;
constexpr int kMemoryEnd = 65500;
// A record's first word holds the port in its top 5 bits and the hour slot in the low 11.
constexpr int kMaxSlot = 2047;

// Question addresses. Memory blocks are asked by their block number; an address whose high
// byte is below 8 counts as one.
constexpr int kBlockHighEnd = 8;
constexpr int kInfoHigh = 250;
constexpr int kInfo0 = kInfoHigh * 256; // 64000 .. 64003: information blocks 0..3
constexpr int kSerialInfoBlocks = 2;    // on RS-232 only blocks 0 and 1
constexpr int kLiveCurrent = 64512;
constexpr int kLiveTotalHigh = 64513;
constexpr int kLiveTotalLow = 64514;
constexpr int kCommandHigh = 253;
constexpr int kSetClockLow = 1;
constexpr int kResetLow = 3;
constexpr int kSetClock = kCommandHigh * 256 + kSetClockLow; // 64769
constexpr int kReset = kCommandHigh * 256 + kResetLow;       // 64771

// The two vendor and product IDs a logger shows on USB.
struct UsbId {
    uint32_t vendor;
    uint32_t product;
};
constexpr std::array<UsbId, 2> kUsbIds = {{{0x1781, 0x07D0}, {0x04D8, 0xF027}}};

constexpr bool isLoggerUsbId(uint32_t vendor, uint32_t product)
{
    for (const UsbId& id : kUsbIds)
        if (id.vendor == vendor && id.product == product)
            return true;
    return false;
}

}
