/*
 * Fills the common information dialog with the program's name and version fields, a summary of its
 * functions, the Qt version in use and the data file's path.
 */
#include "tfrmabout.h"

#include "shell/ui/infodialog.h"
#include "core/appcontext.h"

#include <QSqlDatabase>
#include <QtGlobal>

using namespace Qt::StringLiterals;

TfrmAbout::TfrmAbout(AppContext &context, QWidget *parent) : QDialog(parent)
{
    const TSysParas &sys = context.sys;
    // The parameter values and the path are HTML-escaped before they go into the rich text.
    const QString text =
        u"<p style='font-size:15pt'><b>%1</b></p>"
        "<p>%2　%3</p>"
        "<p>送货单的开单、打印、签回与查询，客户、产品与员工资料，销售汇总与对账单。</p>"
        "<p style='color:#606060'>基于 Qt %4 与 SQLite 构建。<br>数据文件：%5</p>"_s.arg(
            sys.SoftName.toHtmlEscaped(), sys.Version.toHtmlEscaped(), sys.IN_VERSION.toHtmlEscaped(),
            QString::fromLatin1(qVersion()), context.home.databaseFile().toHtmlEscaped());
    BuildInfoDialog(this, u"关于软件"_s, text);
}
