/*
 * Fills the common information dialog with a fixed rich text that lists the custom work on offer
 * and whom to contact; the context is not used.
 */
#include "tfrmdingzhi.h"

#include "shell/ui/infodialog.h"

using namespace Qt::StringLiterals;

TfrmDingZhi::TfrmDingZhi(AppContext &, QWidget *parent) : QDialog(parent)
{
    const QString text =
        u"<p style='font-size:13pt'><b>定制开发服务</b></p>"
        "<p>每家企业的送货流程都不尽相同。除标准版的功能外，我们还可以按贵公司的需要定制：</p>"
        "<ul>"
        "<li>送货单、对账单等单据的打印格式与套打模板；</li>"
        "<li>专用的统计报表与数据导出；</li>"
        "<li>与财务、仓库等其他系统的数据对接；</li>"
        "<li>多台电脑共用一个账套的网络版部署。</li>"
        "</ul>"
        "<p>如有需要，请与为您提供本软件的经销商或服务商联系。</p>"_s;
    BuildInfoDialog(this, u"定制开发服务"_s, text);
}
