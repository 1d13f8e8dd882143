#pragma once

#include "sheetgrid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    QStringList sheetNames() const { return m_sheetNames; }
    // Puts the sheet's cells into *grid; false with *error when the sheet does not exist or is damaged.
    bool readSheet(const QString &sheetName, SheetGrid *grid, QString *error);

private:
    struct Relationship
    {
        QString type;
        QString part;
    };
    using Relationships = QHash<QString, Relationship>; // by id

    // Runs parse over the XML of the part; false when the part is missing or is not well-formed.
    template <typename Parse> bool parsePart(const QString &part, Parse parse);
    bool readRelationships(const QString &part, Relationships *relationships);
    bool readWorkbook(const QString &part);
    bool readSharedStrings(QStringList *strings);
    bool readDateStyles(QList<bool> *dateStyles);

    zip *m_zip = nullptr;
    QStringList m_sheetNames; // the worksheets
    QStringList m_sheetParts; // and the part that holds each
    QString m_sharedStringsPart;
    QString m_stylesPart;
    bool m_1904 = false; // dates count from 1904
};
