#include "core/apphome.h"
#include "core/database.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"merido"_s);
    const AppHome home = AppHome::resolve(QApplication::arguments());
    home.createWorkingFolders();

    Database database;
    if (!database.open(home.databaseFile())) {
        QMessageBox::warning(nullptr, u"岚拓科技"_s, u"连接账套失败！ "_s);
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(u"岚拓科技 - 云票通（启航版）"_s);
    window.showMaximized();
    return app.exec();
}
