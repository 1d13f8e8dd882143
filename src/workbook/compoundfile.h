#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes a Compound File (the OLE2 container of .xls files: version 3, 512-byte sectors) whose root
// storage holds one stream. There is no mini stream, so a stream shorter than 4096 bytes is padded
// with zero bytes up to that size; readers of BIFF ignore the padding after the last EOF record.
// False when the device refuses a write.
bool WriteCompoundFile(QIODevice *device, const QString &streamName, const QByteArray &stream);
