// Loads one worksheet into the import's working table, as the import window does, and prints what it
// found and how long it took: `load_import_sheet FILE SHEET`. Run it under /usr/bin/time -v for the
// memory a sheet costs (a thousand rows with one value each in column XFD: see README).
#include "import/importtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: load_import_sheet FILE SHEET\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    ImportTable table;
    QString error;
    if (!LoadImportSheet(ImportKind::Customers, arguments.at(1), arguments.at(2), {}, &table, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("rows %lld, columns %lld, header row %d, %lld ms\n", static_cast<long long>(table.rows.size()),
                static_cast<long long>(table.columns.size()), table.headerRow,
                static_cast<long long>(timer.elapsed()));
    return 0;
}
