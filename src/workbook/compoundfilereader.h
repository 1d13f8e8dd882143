#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads streams out of a Compound File (the OLE2 container of .xls files), held in memory. Every
// sector number, chain and size is checked against the file, so a damaged or hostile file gives an
// error, never a read outside it.
class CompoundFileReader
{
public:
    enum class Result
    {
        Ok,
        Damaged,
        NoSuchStream
    };

    explicit CompoundFileReader(const QByteArray &file) : m_file(file) {}

    // The stream of that name in any storage (names compare without regard to case).
    Result readStream(const QString &name, QByteArray *stream);
    bool hasStream(const QString &name);

private:
    bool readHeader();
    bool readFat();
    bool readDirectory(QByteArray *directory);
    const char *sector(quint32 index) const;
    bool readChainData(quint32 start, qint64 size, QByteArray *data) const;
    bool readMiniStreamData(quint32 start, qint64 size, QByteArray *data) const;
    bool findEntry(const QByteArray &directory, const QString &name, quint32 *start, qint64 *size) const;

    const QByteArray &m_file;
    qsizetype m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_fatSectors = 0;
    quint32 m_firstDirectorySector = 0;
    quint32 m_firstMiniFatSector = 0;
    quint32 m_firstDifatSector = 0;
    quint32 m_difatSectors = 0;
    bool m_version4 = false;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_miniStream;
};
