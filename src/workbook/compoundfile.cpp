/*
 * Writes a Compound File holding one stream, in a single forward pass. PlanLayout turns the stream
 * size into sector counts. Header, Directory, Fat and Difat each build one region of the file from
 * that same Layout, so the sector numbers they record agree. WriteCompoundFile then writes the
 * regions in file order: header, stream plus zero padding, directory, FAT, DIFAT. Sector numbers
 * count from the first sector after the 512-byte header.
 */
#include "compoundfile.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qsizetype kSectorSize = 512;
constexpr qsizetype kMiniStreamCutoff = 4096;
constexpr quint32 kEntriesPerFatSector = kSectorSize / 4;
constexpr quint32 kFatSectorsInHeader = 109;
constexpr quint32 kFatSectorsPerDifatSector = kEntriesPerFatSector - 1; // the last entry links on
constexpr quint32 kDirectoryEntrySize = 128;

// Special values stored in FAT entries in place of a next-sector number.
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
// Shares its bit pattern with kFreeSector but is used in directory sibling and child links.
constexpr quint32 kNoStream = 0xFFFFFFFF;

// The result is cut to 32 bits; for example CeilDiv(4097, 512) gives 9.
quint32 CeilDiv(quint64 value, quint64 divisor)
{
    return static_cast<quint32>((value + divisor - 1) / divisor);
}

// Where each part of the file lies, in sectors: the stream first, then one directory sector (it has
// room for the four entries we need), then the FAT, then the DIFAT sectors that list FAT sectors
// beyond the 109 the header holds.
struct Layout
{
    quint32 streamSectors = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    quint32 directorySector() const { return streamSectors; }
    quint32 firstFatSector() const { return streamSectors + 1; }
    quint32 firstDifatSector() const { return firstFatSector() + fatSectors; }
    quint32 totalSectors() const { return firstDifatSector() + difatSectors; }
};

Layout PlanLayout(qsizetype streamSize)
{
    Layout layout;
    layout.streamSectors = CeilDiv(static_cast<quint64>(streamSize), kSectorSize);
    // The FAT must describe its own sectors and the DIFAT's, so grow both until they fit.
    quint32 fat = 0;
    quint32 difat = 0;
    // Example: a 4096-byte stream takes 8 sectors. The first pass counts 9 sectors, so fat becomes
    // 1; the second pass counts 10, still 1 FAT sector and no DIFAT, and the loop stops.
    do {
        layout.fatSectors = fat;
        layout.difatSectors = difat;
        fat = CeilDiv(layout.totalSectors(), kEntriesPerFatSector);
        // The header lists 109 FAT sectors and each DIFAT sector 127 more, so 110 FAT sectors need
        // one DIFAT sector.
        difat = fat > kFatSectorsInHeader ? CeilDiv(fat - kFatSectorsInHeader, kFatSectorsPerDifatSector) : 0;
    } while (fat != layout.fatSectors || difat != layout.difatSectors);
    return layout;
}

class SectorBuffer
{
public:
    // The buffer starts zero-filled, so every field not written stays zero, including the
    // terminating character of directory names.
    explicit SectorBuffer(qsizetype size) : m_data(size, '\0') {}

    void put8(qsizetype offset, quint8 value) { m_data[offset] = static_cast<char>(value); }
    void put16(qsizetype offset, quint16 value) { qToLittleEndian(value, m_data.data() + offset); }
    void put32(qsizetype offset, quint32 value) { qToLittleEndian(value, m_data.data() + offset); }
    void fill32(qsizetype offset, qsizetype count, quint32 value)
    {
        for (qsizetype i = 0; i < count; ++i)
            put32(offset + 4 * i, value);
    }
    const QByteArray &bytes() const { return m_data; }

private:
    QByteArray m_data;
};

QByteArray Header(const Layout &layout)
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    SectorBuffer header(kSectorSize);
    for (int i = 0; i < 8; ++i)
        header.put8(i, static_cast<quint8>(signature[i]));
    header.put16(24, 0x003E); // minor version
    header.put16(26, 0x0003); // major version 3: 512-byte sectors
    header.put16(28, 0xFFFE); // little-endian byte order mark
    header.put16(30, 9);      // sector size 2^9
    header.put16(32, 6);      // mini sector size 2^6
    header.put32(44, layout.fatSectors);
    header.put32(48, layout.directorySector());
    header.put32(56, kMiniStreamCutoff);
    header.put32(60, kEndOfChain); // no mini FAT
    header.put32(68, layout.difatSectors > 0 ? layout.firstDifatSector() : kEndOfChain);
    header.put32(72, layout.difatSectors);
    // All 109 header slots start free; the first slots, up to 109, then get the consecutive FAT
    // sector numbers.
    header.fill32(76, kFatSectorsInHeader, kFreeSector);
    const quint32 inHeader = std::min(layout.fatSectors, kFatSectorsInHeader);
    for (quint32 i = 0; i < inHeader; ++i)
        header.put32(76 + 4 * i, layout.firstFatSector() + i);
    return header.bytes();
}

void PutDirectoryEntry(SectorBuffer &sector, int index, const QString &name, quint8 type, quint32 child,
                       quint32 startSector, quint32 size)
{
    // Entries are 128 bytes each, so the 512-byte directory sector holds indexes 0 to 3.
    const qsizetype base = index * kDirectoryEntrySize;
    const qsizetype length = std::min<qsizetype>(name.size(), 31);
    for (qsizetype i = 0; i < length; ++i)
        sector.put16(base + 2 * i, name.at(i).unicode());
    // The length counts bytes including the zero terminator: "Root Entry" has 10 characters and
    // stores 22.
    sector.put16(base + 64, static_cast<quint16>(length > 0 ? (length + 1) * 2 : 0));
    sector.put8(base + 66, type);
    sector.put8(base + 67, 1);          // black node of the red-black tree
    sector.put32(base + 68, kNoStream); // left sibling
    sector.put32(base + 72, kNoStream); // right sibling
    sector.put32(base + 76, child);
    sector.put32(base + 116, startSector);
    sector.put32(base + 120, size);
}

QByteArray Directory(const QString &streamName, quint32 streamSize)
{
    SectorBuffer sector(kSectorSize);
    // Type 5 is the root storage; its child is entry 1, and its start is end-of-chain because
    // there is no mini stream.
    PutDirectoryEntry(sector, 0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // The stream is written first in the file, so it starts at sector 0.
    PutDirectoryEntry(sector, 1, streamName, 2, kNoStream, 0, streamSize);
    for (int unused = 2; unused < 4; ++unused)
        sector.fill32(unused * kDirectoryEntrySize + 68, 3, kNoStream);
    return sector.bytes();
}

QByteArray Fat(const Layout &layout)
{
    SectorBuffer fat(qsizetype(layout.fatSectors) * kSectorSize);
    fat.fill32(0, qsizetype(layout.fatSectors) * kEntriesPerFatSector, kFreeSector);
    // Stream sectors are contiguous, so each entry points to the next sector and the last one ends
    // the chain.
    for (quint32 i = 0; i < layout.streamSectors; ++i)
        fat.put32(4 * i, i + 1 < layout.streamSectors ? i + 1 : kEndOfChain);
    // The directory fills one sector, so its chain ends at once.
    fat.put32(4 * layout.directorySector(), kEndOfChain);
    for (quint32 i = 0; i < layout.fatSectors; ++i)
        fat.put32(4 * (layout.firstFatSector() + i), kFatSector);
    for (quint32 i = 0; i < layout.difatSectors; ++i)
        fat.put32(4 * (layout.firstDifatSector() + i), kDifatSector);
    return fat.bytes();
}

QByteArray Difat(const Layout &layout)
{
    SectorBuffer difat(qsizetype(layout.difatSectors) * kSectorSize);
    difat.fill32(0, qsizetype(layout.difatSectors) * kEntriesPerFatSector, kFreeSector);
    // FAT sector i past the header's 109 goes into slot i - 109. For example, i = 236 is slot 127,
    // which is entry 0 of the second DIFAT sector.
    for (quint32 i = kFatSectorsInHeader; i < layout.fatSectors; ++i) {
        const quint32 slot = i - kFatSectorsInHeader;
        const quint32 sector = slot / kFatSectorsPerDifatSector;
        difat.put32(sector * kSectorSize + 4 * (slot % kFatSectorsPerDifatSector),
                    layout.firstFatSector() + i);
    }
    for (quint32 i = 0; i < layout.difatSectors; ++i) {
        const bool last = i + 1 == layout.difatSectors;
        // The final 4 bytes of each DIFAT sector link to the next DIFAT sector, or end the chain
        // on the last one.
        difat.put32(i * kSectorSize + 4 * kFatSectorsPerDifatSector,
                    last ? kEndOfChain : layout.firstDifatSector() + i + 1);
    }
    return difat.bytes();
}

bool WriteAll(QIODevice *device, const char *data, qsizetype size)
{
    // A short write or a failed write (-1) both count as failure.
    return device->write(data, size) == size;
}

} // namespace

bool WriteCompoundFile(QIODevice *device, const QString &streamName, const QByteArray &stream)
{
    // Streams under the cutoff would be read from a mini stream, which this file does not have.
    // The padded size is also the size recorded in the directory.
    const qsizetype paddedSize = std::max(stream.size(), kMiniStreamCutoff);
    const Layout layout = PlanLayout(paddedSize);
    // Fills both the gap up to the cutoff and the rest of the last sector. For example, a
    // 5000-byte stream takes 10 sectors and gets 120 zero bytes.
    const QByteArray padding(qsizetype(layout.streamSectors) * kSectorSize - stream.size(), '\0');
    // The && chain stops at the first failed write; the order of writes must follow the sector
    // order in Layout.
    return WriteAll(device, Header(layout).constData(), kSectorSize) &&
           WriteAll(device, stream.constData(), stream.size()) &&
           WriteAll(device, padding.constData(), padding.size()) &&
           WriteAll(device, Directory(streamName, static_cast<quint32>(paddedSize)).constData(),
                    kSectorSize) &&
           device->write(Fat(layout)) == qsizetype(layout.fatSectors) * kSectorSize &&
           device->write(Difat(layout)) == qsizetype(layout.difatSectors) * kSectorSize;
}
