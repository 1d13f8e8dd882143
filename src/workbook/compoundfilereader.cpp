#include "compoundfilereader.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kHeaderFatSlots = 109;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr qsizetype kMiniSectorSize = 64;
constexpr qint64 kMiniStreamCutoff = 4096;

quint16 U16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 U32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

void AppendEntries(const char *data, qsizetype bytes, QList<quint32> *table)
{
    for (qsizetype offset = 0; offset + 4 <= bytes; offset += 4)
        table->append(U32(data + offset));
}

qint64 CeilDiv(qint64 value, qint64 divisor)
{
    return (value + divisor - 1) / divisor;
}

// Follows a chain of sector numbers through the allocation table to its end; false on a number past
// the table or the limit (the sectors there are) and on a loop, which makes the chain longer than that.
bool FollowChain(const QList<quint32> &table, quint32 start, quint32 limit, QList<quint32> *chain)
{
    for (quint32 current = start; current != kEndOfChain; current = table.at(current)) {
        if (current >= limit || current >= table.size() || chain->size() >= qsizetype(limit))
            return false;
        chain->append(current);
    }
    return true;
}

} // namespace

bool CompoundFileReader::readHeader()
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (m_file.size() < 512 || !m_file.startsWith(QByteArrayView(signature, 8)))
        return false;
    const char *header = m_file.constData();
    const quint16 major = U16(header + 26);
    const quint16 sectorShift = U16(header + 30);
    if (U16(header + 28) != 0xFFFE || U16(header + 32) != 6 || U32(header + 56) != kMiniStreamCutoff ||
        !((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
        return false;
    m_version4 = major == 4;
    m_sectorSize = qsizetype(1) << sectorShift;
    // The header fills the first sector; only whole sectors after it count.
    m_sectorCount = static_cast<quint32>(std::max<qint64>(0, m_file.size() / m_sectorSize - 1));
    m_fatSectors = U32(header + 44);
    m_firstDirectorySector = U32(header + 48);
    m_firstMiniFatSector = U32(header + 60);
    m_firstDifatSector = U32(header + 68);
    m_difatSectors = U32(header + 72);
    return m_fatSectors <= m_sectorCount && m_difatSectors <= m_sectorCount;
}

const char *CompoundFileReader::sector(quint32 index) const
{
    return index < m_sectorCount ? m_file.constData() + (qsizetype(index) + 1) * m_sectorSize : nullptr;
}

// The FAT sectors are listed in the header (the first 109) and then in a chain of DIFAT sectors, each
// ending with the number of the next.
bool CompoundFileReader::readFat()
{
    m_fat.clear();
    QList<quint32> fatSectors;
    AppendEntries(m_file.constData() + 76, 4 * std::min<qsizetype>(m_fatSectors, kHeaderFatSlots),
                  &fatSectors);
    quint32 next = m_firstDifatSector;
    for (quint32 i = 0; i < m_difatSectors && fatSectors.size() < qsizetype(m_fatSectors); ++i) {
        const char *difat = sector(next);
        if (!difat)
            return false;
        AppendEntries(difat, m_sectorSize - 4, &fatSectors);
        next = U32(difat + m_sectorSize - 4);
    }
    if (fatSectors.size() < qsizetype(m_fatSectors))
        return false;
    fatSectors.resize(m_fatSectors);
    for (const quint32 index : std::as_const(fatSectors)) {
        const char *fat = sector(index);
        if (!fat)
            return false;
        AppendEntries(fat, m_sectorSize, &m_fat);
    }
    return true;
}

bool CompoundFileReader::readChainData(quint32 start, qint64 size, QByteArray *data) const
{
    QList<quint32> chain;
    if (!FollowChain(m_fat, start, m_sectorCount, &chain) || qint64(chain.size()) * m_sectorSize < size)
        return false;
    data->clear();
    data->reserve(chain.size() * m_sectorSize);
    for (const quint32 index : std::as_const(chain))
        data->append(sector(index), m_sectorSize);
    if (size >= 0)
        data->truncate(size);
    return true;
}

bool CompoundFileReader::readMiniStreamData(quint32 start, qint64 size, QByteArray *data) const
{
    QList<quint32> chain;
    const auto miniSectors = static_cast<quint32>(m_miniStream.size() / kMiniSectorSize);
    if (!FollowChain(m_miniFat, start, miniSectors, &chain) ||
        qint64(chain.size()) < CeilDiv(size, kMiniSectorSize))
        return false;
    data->clear();
    for (const quint32 index : std::as_const(chain))
        data->append(m_miniStream.constData() + qsizetype(index) * kMiniSectorSize, kMiniSectorSize);
    data->truncate(size);
    return true;
}

// The directory is a tree, but every entry also sits in one flat array: a scan finds it.
bool CompoundFileReader::findEntry(const QByteArray &directory, const QString &name, quint32 *start,
                                   qint64 *size) const
{
    for (qsizetype base = 0; base + kDirectoryEntrySize <= directory.size(); base += kDirectoryEntrySize) {
        const char *entry = directory.constData() + base;
        const quint16 nameBytes = U16(entry + 64);
        if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
            continue;
        QString entryName;
        for (int i = 0; i < nameBytes / 2 - 1; ++i)
            entryName += QChar(U16(entry + 2 * i));
        if (entryName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        *start = U32(entry + 116);
        // Version 3 files may leave rubbish in the high half of the size.
        *size = m_version4 ? qFromLittleEndian<qint64>(entry + 120) : qint64(U32(entry + 120));
        return *size >= 0;
    }
    return false;
}

bool CompoundFileReader::readDirectory(QByteArray *directory)
{
    return readHeader() && readFat() && readChainData(m_firstDirectorySector, -1, directory);
}

bool CompoundFileReader::hasStream(const QString &name)
{
    QByteArray directory;
    quint32 start = 0;
    qint64 size = 0;
    return readDirectory(&directory) && findEntry(directory, name, &start, &size);
}

CompoundFileReader::Result CompoundFileReader::readStream(const QString &name, QByteArray *stream)
{
    QByteArray directory;
    if (!readDirectory(&directory))
        return Result::Damaged;
    quint32 start = 0;
    qint64 size = 0;
    if (!findEntry(directory, name, &start, &size))
        return Result::NoSuchStream;
    if (size >= kMiniStreamCutoff)
        return readChainData(start, size, stream) ? Result::Ok : Result::Damaged;

    // Small streams live in the mini stream: the root entry's data, cut in 64-byte sectors with
    // their own allocation table.
    quint32 rootStart = 0;
    qint64 rootSize = 0;
    QByteArray miniFatData;
    if (!findEntry(directory, QStringLiteral("Root Entry"), &rootStart, &rootSize) ||
        !readChainData(rootStart, rootSize, &m_miniStream) ||
        !readChainData(m_firstMiniFatSector, -1, &miniFatData))
        return Result::Damaged;
    m_miniFat.clear();
    AppendEntries(miniFatData.constData(), miniFatData.size(), &m_miniFat);
    return readMiniStreamData(start, size, stream) ? Result::Ok : Result::Damaged;
}
