#pragma once

#include "usedrange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;
class QXmlStreamReader;

// Reads an .xlsx workbook (a zip of XML parts): the worksheets listed in the workbook part, found
// through the package relationships, and the cells of one of them with the shared strings.
class XlsxReader
{
public:
    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    // False when the file is not a zip holding a workbook, or its workbook part cannot be read.
    bool open(const QString &filePath);
    QStringList sheetNames() const;
    // Cells with a value; false with *error when the sheet does not exist or is damaged.
    bool readSheet(const QString &sheetName, QList<ReadCell> *cells, QString *error);

private:
    struct Relationship
    {
        QString type;
        QString part;
    };
    struct Sheet
    {
        QString name;
        QString part;
    };
    using Relationships = QList<std::pair<QString, Relationship>>; // by id, in file order

    // Runs parse over the XML of the part; false when the part is missing or is not well-formed.
    template<typename Parse>
    bool parsePart(const QString &part, Parse parse);
    bool readRelationships(const QString &part, Relationships *relationships);
    bool readWorkbook(const QString &part);
    bool readSharedStrings(QStringList *strings);

    zip *m_zip = nullptr;
    QList<Sheet> m_sheets;
    QString m_sharedStringsPart;
};
