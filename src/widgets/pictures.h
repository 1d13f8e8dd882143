#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures, drawn when they are needed.

// The band across the top of the login.
QPixmap LoginBanner(const QSize &size);
// The left part of the main window's top banner, and the strip that tiles the rest of it.
QPixmap MainBanner(const QSize &size);
QPixmap BannerTile(int height);

// The large buttons of the start panel: a picture of the job with its name beneath.
enum class StartPicture
{
    NewBill,
    Statement,
    BatchPrint,
    BatchStatus,
    BillList
};
QPixmap StartButtonPicture(StartPicture picture, const QString &caption, const QSize &size);
