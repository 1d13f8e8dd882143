#pragma once

#include <QSqlDatabase>
#include <QString>

class AppHome;

// The process-wide record of login data and system parameters; every field is text. Filled by the
// login and LoadSysParas, changed afterwards only through SaveSysParameter.
struct TSysParas
{
    // Login.
    QString UserName, UserID, IfAdmin, Password;
    // Fixed texts of the program.
    QString SoftName, SimpName, EngName, Version;
    QString UPDATEDATE, UPDATEINF, IN_VERSION, ExePath;

    // System parameters, named as the rows of pisysparameter.
    QString qtyround, priceround, jineround, weighrround;
    QString DefaultCS, DefRowCount, showdaxie, xsdqslzy, cprepeathint, savepanduan, savehint;
    QString GRCBZERO, tiaomaweishu, tiaomastart, AutoNewBill, AutoSaveCB, AutoFillPrice, PriceSource;
    QString BackUpDate, PRICEZHEKOU, SHOWFUNCTION, CSINFOSOURCE, AUTOSAVECSINFO, AutoSearchDay;
    QString AUTOBACKUP, SHOWWEIGHT, BILLNOSTYLE, BILLNODECIMAL, ONLYMODULE, GuigeToQty, GuigeToQtyFG;
    QString GuigeToQtyFM, SHOWMAINLOGO, REMSALEMEMO, BILLSHOWSTYLE, AUTOSAVEMODEL, TUIDAOSUANFA;
    QString BEGINBILLNO, PRINTERNAME, DEFAULTSHUILV, TIAOMAINPUTQTY;
    QString COLOR_WDY, COLOR_YDY, COLOR_YQH, COLOR_YZF;

    // The field that holds the parameter stored under this name, or nullptr for an unknown name.
    QString *parameterField(const QString &parameterName);
};

// The start-up load: creates the working folders, reads every visible parameter row in FIndex order
// (a later row of the same name wins), applies the fallbacks and writes the stored company logo out
// to gif/COMLOGO.gif for the print templates. Throws DatabaseError when the table cannot be read.
void LoadSysParas(const QSqlDatabase &db, const AppHome &home, TSysParas &paras);

// Stores one parameter and sets its field, so that the change takes effect without a restart. A
// parameter whose row is missing gets one, rather than a change that silently disappears at the next
// start.
void SaveSysParameter(const QSqlDatabase &db, TSysParas &paras, const QString &name, const QString &value);

// Writes the names of the valid users, in database order, to SYSTEM/USERLIST of the setting file.
void SaveUserList(const QSqlDatabase &db, const QString &settingFile);
