/*
 * Builds the main window's command table in two passes. commandTable() declares each command's
 * data: name, caption, mnemonic, permission, how it opens, logging, and its menu and panel place.
 * attachWindows() then looks up each command by id and sets its window factory or action.
 * MainCommands() returns the joined result; a command left with neither stays disabled. The
 * receivables window gets a statement opener that uses the Statement command's permission and the
 * main window's child forms.
 */
#include "commands.h"

#include "accounts/ui/tfrmreceipts.h"
#include "accounts/ui/tfrmreceivables.h"
#include "admin/backup.h"
#include "admin/ui/backupcommands.h"
#include "admin/ui/tfrmcleardata.h"
#include "admin/ui/tfrmoperationlog.h"
#include "admin/ui/tfrmsyssetting.h"
#include "billing/ui/tfrmsalebill.h"
#include "server/ui/tfrmmovetoserver.h"
#include "reports/ui/tfrmsalessummary.h"
#include "management/ui/tfrmrptsale11.h"
#include "management/ui/tfrmsalebatch.h"
#include "management/ui/tfrmsalebillmanagement.h"
#include "management/ui/tfrmscansignback.h"
#include "import/ui/tfrmimport.h"
#include "masterdata/ui/tfrmcustomer.h"
#include "masterdata/ui/tfrmproduct.h"
#include "shell/ui/tfrmabout.h"
#include "shell/ui/tfrmdingzhi.h"
#include "shell/ui/tfrmmain2.h"
#include "staff/ui/tfrmassistant.h"
#include "staff/ui/tfrmlinker.h"
#include "upgrade/ui/tfrmupgrade.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "users/ui/tfrmmodpwd.h"
#include "users/ui/tfrmuser.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The maker's pages; the help menu offers them once they are known.
const QString kMakerHomePage;
// Feeds the online help action through openPage, just as kMakerHomePage feeds the "about us"
// action and caption.
const QString kMakerHelpPage;

// The entries are listed in menu and start-panel order. Within each menu the mnemonics in this
// list all differ, as Command requires; for example, the system menu uses S, P, U, L, B, R, C, V,
// G and X.
CommandTable commandTable()
{
    using enum CommandId;
    using enum Opening;
    // One permission value is shared by every administrator-only command below.
    const int adminOnly = kAdministratorsOnly;
    // Designated initializers must follow Command's member order. Fields left out keep their
    // defaults: no permission, Action, no log entry, no menu or panel place. NewSaleBill and
    // NewReturnNote share one permission, and Receipts and Receivables share kReceiptView. The
    // "about us" caption is trimmed, so an empty home page leaves no trailing space.
    return {
        {.id = SystemSettings,
         .name = u"mniSysSetting"_s,
         .caption = u"系统设置"_s,
         .mnemonic = u'S',
         .permission = adminOnly,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .logAfterClose = true,
         .menu = MenuId::System},
        {.id = ChangePassword,
         .name = u"mniModPwd"_s,
         .caption = u"修改密码"_s,
         .mnemonic = u'P',
         .opening = Modal,
         .logFunction = kEnterFunction,
         .logAfterClose = true,
         .menu = MenuId::System},
        {.id = Permissions,
         .name = u"mniUser"_s,
         .caption = u"权限管理"_s,
         .mnemonic = u'U',
         .permission = adminOnly,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .logAfterClose = true,
         .menu = MenuId::System},
        {.id = OperationLog,
         .name = u"mniOperationLog"_s,
         .caption = u"操作日志"_s,
         .mnemonic = u'L',
         .permission = adminOnly,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::System},
        {.id = Backup,
         .name = u"mniBackup"_s,
         .caption = u"数据备份"_s,
         .mnemonic = u'B',
         .permission = adminOnly,
         .opening = Action,
         .menu = MenuId::System,
         .separatorBefore = true},
        {.id = Restore,
         .name = u"mniRestore"_s,
         .caption = u"数据恢复"_s,
         .mnemonic = u'R',
         .permission = adminOnly,
         .opening = Action,
         .menu = MenuId::System},
        {.id = ClearData,
         .name = u"mniClearData"_s,
         .caption = u"清空内置数据(初始化)"_s,
         .mnemonic = u'C',
         .permission = adminOnly,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .logAfterClose = true,
         .menu = MenuId::System},
        {.id = MoveToServer,
         .name = u"mniMoveToServer"_s,
         .caption = u"迁移到数据库服务器"_s,
         .mnemonic = u'V',
         .permission = adminOnly,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .logAfterClose = true,
         .menu = MenuId::System},
        {.id = OnlineUpgrade,
         .name = u"mniUpgrade"_s,
         .caption = u"在线升级"_s,
         .mnemonic = u'G',
         .permission = adminOnly,
         .opening = Action,
         .menu = MenuId::System,
         .separatorBefore = true},
        {.id = Exit,
         .name = u"mniExit"_s,
         .caption = u"退出系统"_s,
         .mnemonic = u'X',
         .opening = Action,
         .menu = MenuId::System,
         .separatorBefore = true},

        {.id = NewSaleBill,
         .name = u"btnX2"_s,
         .caption = u"开送货单"_s,
         .mnemonic = u'N',
         .permission = 110210,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions,
         .panel = PanelPlace::PictureButton,
         .picture = StartPicture::NewBill,
         .failureText = u"启动时产生异常，一般是由于COM组件注册失败造成！"_s},
        {.id = Statement,
         .name = u"btnX5"_s,
         .caption = u"对账单"_s,
         .mnemonic = u'D',
         .permission = 110510,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::PictureButton,
         .picture = StartPicture::Statement},
        {.id = BatchPrint,
         .name = u"btnX10"_s,
         .caption = u"批量打印"_s,
         .mnemonic = u'P',
         .permission = 110213,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions,
         .separatorBefore = true,
         .panel = PanelPlace::PictureButton,
         .picture = StartPicture::BatchPrint},
        {.id = BatchStatus,
         .name = u"btnX11"_s,
         .caption = u"批量签回"_s,
         .mnemonic = u'Q',
         .permission = 110219,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions,
         .panel = PanelPlace::PictureButton,
         .picture = StartPicture::BatchStatus},
        {.id = ScanSignBack,
         .name = u"mniScanSignBack"_s,
         .caption = u"扫描签回"_s,
         .mnemonic = u'G',
         .permission = 110216,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions},
        {.id = BillList,
         .name = u"btnX4"_s,
         .caption = u"单据列表"_s,
         .mnemonic = u'L',
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions,
         .separatorBefore = true,
         .panel = PanelPlace::PictureButton,
         .picture = StartPicture::BillList},
        {.id = NewReturnNote,
         .name = u"mniReturnNote"_s,
         .caption = u"开退货单"_s,
         .mnemonic = u'T',
         .permission = 110210,
         .opening = Modal,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions},
        {.id = Receipts,
         .name = u"mniReceipts"_s,
         .caption = u"收款单"_s,
         .mnemonic = u'M',
         .permission = kReceiptView,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::Functions,
         .separatorBefore = true},
        {.id = Receivables,
         .name = u"mniReceivables"_s,
         .caption = u"应收账款"_s,
         .mnemonic = u'A',
         .permission = kReceiptView,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions},
        {.id = ProductSalesReport,
         .name = u"btnR02"_s,
         .caption = u"产品销售汇总明细表"_s,
         .mnemonic = u'C',
         .permission = 115110,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .separatorBefore = true,
         .panel = PanelPlace::CaptionButton},
        {.id = CustomerSalesReport,
         .name = u"btnR01"_s,
         .caption = u"客户销售汇总明细表"_s,
         .mnemonic = u'K',
         .permission = 115010,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::CaptionButton},
        {.id = SalesmanReport,
         .name = u"btnR03"_s,
         .caption = u"业务员销售统计报表"_s,
         .mnemonic = u'Y',
         .permission = 116110,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::CaptionButton},
        {.id = DriverReport,
         .name = u"btnR04"_s,
         .caption = u"司机送货汇总明细表"_s,
         .mnemonic = u'S',
         .permission = 116210,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::CaptionButton},
        {.id = VehicleReport,
         .name = u"btnR09"_s,
         .caption = u"车号送货汇总明细表"_s,
         .mnemonic = u'H',
         .permission = 116310,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::CaptionButton},
        {.id = ProfitReport,
         .name = u"btnR10"_s,
         .caption = u"销售利润统计分析表"_s,
         .mnemonic = u'R',
         .permission = 116410,
         .opening = MdiChild,
         .logFunction = kEnterReport,
         .menu = MenuId::Functions,
         .panel = PanelPlace::CaptionButton},

        {.id = Products,
         .name = u"btnB1"_s,
         .caption = u"产品资料"_s,
         .mnemonic = u'P',
         .permission = 100010,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::BaseData,
         .panel = PanelPlace::CaptionButton},
        {.id = Customers,
         .name = u"btnB2"_s,
         .caption = u"客户资料"_s,
         .mnemonic = u'C',
         .permission = 100310,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::BaseData,
         .panel = PanelPlace::CaptionButton},
        {.id = Staff,
         .name = u"btnB3"_s,
         .caption = u"员工资料"_s,
         .mnemonic = u'E',
         .permission = 100510,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::BaseData,
         .panel = PanelPlace::CaptionButton},
        {.id = AuxiliaryLists,
         .name = u"btnB6"_s,
         .caption = u"辅助资料"_s,
         .mnemonic = u'A',
         .permission = 100910,
         .opening = MdiChild,
         .logFunction = kEnterFunction,
         .menu = MenuId::BaseData,
         .panel = PanelPlace::CaptionButton},

        {.id = CloseWindow,
         .name = u"mniCloseWindow"_s,
         .caption = u"关闭当前窗口"_s,
         .mnemonic = u'C',
         .opening = Action,
         .menu = MenuId::Window,
         .shortcut = u"F12"_s},
        {.id = ToggleStatusBar,
         .name = u"mshowstautsbar"_s,
         .caption = u"显示/隐藏状态栏"_s,
         .mnemonic = u'S',
         .opening = Action,
         .menu = MenuId::Window},

        {.id = OnlineHelp,
         .name = u"mniHelp"_s,
         .caption = u"在线帮助"_s,
         .mnemonic = u'H',
         .opening = Action,
         .menu = MenuId::Help},
        {.id = About,
         .name = u"mniAbout"_s,
         .caption = u"关于软件"_s,
         .mnemonic = u'A',
         .opening = Modal,
         .menu = MenuId::Help},
        {.id = AboutUs,
         .name = u"mniAboutUs"_s,
         .caption = (u"了解我们 "_s + kMakerHomePage).trimmed(),
         .mnemonic = u'U',
         .opening = Action,
         .menu = MenuId::Help,
         .separatorBefore = true},
        {.id = CustomDevelopment,
         .name = u"mniDingZhi"_s,
         .caption = u"定制开发服务"_s,
         .mnemonic = u'D',
         .opening = Modal,
         .menu = MenuId::Help},
    };
}

// The customer's statement in the main window that holds the owner, as the statement command opens it.
void openStatementOf(AppContext &ctx, QWidget *owner, int permission, const QString &customer, const DateRange &range)
{
    // window() gives the top-level widget of the owner. If it is not a TfrmMain2, or the
    // permission check fails, the function returns without doing anything.
    auto *main = qobject_cast<TfrmMain2 *>(owner->window());
    if (!main || !RequirePermission(ctx, owner, permission))
        return;
    // The factory names TfrmRptSale11, the same window class as the Statement command, so it falls
    // under the same one-per-class comparison. qobject_cast yields null, and nothing is shown,
    // when the returned widget is not a statement.
    if (auto *statement = qobject_cast<TfrmRptSale11 *>(main->OpenChildForm(MdiWindow<TfrmRptSale11>())))
        statement->showCustomer(customer, range.from, range.to);
}

CommandAction openPage(const QString &address)
{
    // An empty address gives an empty action, so the command counts as unavailable and is shown
    // disabled.
    if (address.isEmpty())
        return {};
    // The address is captured by value, so the action keeps its own copy after this call returns.
    return [address](AppContext &, QWidget *) { QDesktopServices::openUrl(QUrl(address)); };
}

// The windows and actions that exist. A later window is attached here with one line, for example
//     FindCommand(table, CommandId::Customers).window = MdiWindow<TfrmCustomer>();
//     FindCommand(table, CommandId::BatchPrint).window = ModalWindow<TfrmSaleBatch>([](TfrmSaleBatch &w) {
//         w.l_TYPE = 1;
//         w.setWindowTitle(u"批量打印"_s);
//     });
//     FindCommand(table, CommandId::Backup).action = [](AppContext &context, QWidget *parent) { ... };
// The main window runs the permission check and writes the operation log itself. Exit, closing the
// current window and the status bar toggle belong to the main window and are attached there.
void attachWindows(CommandTable &table)
{
    // Every command in the table is attached here except Exit, CloseWindow and ToggleStatusBar.
    // FindCommand throws logic_error for an id missing from the table.
    FindCommand(table, CommandId::SystemSettings).window = ModalWindow<TFRMSYSSETTING>();
    FindCommand(table, CommandId::ChangePassword).window = ModalWindow<TfrmModPWD>();
    FindCommand(table, CommandId::Permissions).window = ModalWindow<TfrmUser>();
    // OperationLog opens as an MDI child, so it gets MdiWindow, matching its Opening in the table.
    FindCommand(table, CommandId::OperationLog).window = MdiWindow<TfrmOperationLog>();
    FindCommand(table, CommandId::Backup).action = RunBackup;
    FindCommand(table, CommandId::Restore).action = RunRestore;
    FindCommand(table, CommandId::OnlineUpgrade).action = RunOnlineUpgradeCommand;
    FindCommand(table, CommandId::ClearData).window = ModalWindow<TfrmClearData>();
    // The sale bill and the return note share the TfrmSaleBill class. Only the return note's setUp
    // sets l_Kind to BillKind::Return after construction.
    FindCommand(table, CommandId::NewSaleBill).window = ModalWindow<TfrmSaleBill>();
    FindCommand(table, CommandId::NewReturnNote).window =
        ModalWindow<TfrmSaleBill>([](TfrmSaleBill &w) { w.l_Kind = BillKind::Return; });
    // The report classes are not attached in numeric order: customers use 01, products 02,
    // salesman 20, driver 21, vehicle 22 and profit 10.
    FindCommand(table, CommandId::CustomerSalesReport).window = MdiWindow<TfrmRptSale01>();
    FindCommand(table, CommandId::ProductSalesReport).window = MdiWindow<TfrmRptSale02>();
    FindCommand(table, CommandId::SalesmanReport).window = MdiWindow<TfrmRptSale20>();
    FindCommand(table, CommandId::DriverReport).window = MdiWindow<TfrmRptSale21>();
    FindCommand(table, CommandId::VehicleReport).window = MdiWindow<TfrmRptSale22>();
    FindCommand(table, CommandId::ProfitReport).window = MdiWindow<TfrmRptSale10>();
    FindCommand(table, CommandId::BillList).window = MdiWindow<Tfrmsalebillmanagement>();
    FindCommand(table, CommandId::Statement).window = MdiWindow<TfrmRptSale11>();
    FindCommand(table, CommandId::Receipts).window = MdiWindow<TfrmReceipts>();
    // The permission is read from the table, so the opener below checks exactly what the Statement
    // command checks. value() relies on the Statement entry having a permission, which the table
    // gives it.
    const int statementPermission = FindCommand(table, CommandId::Statement).permission.value();
    FindCommand(table, CommandId::Receivables).window =
        MdiWindow<TfrmReceivables>([statementPermission](TfrmReceivables &w) {
            w.setStatementOpener([statementPermission](AppContext &ctx, QWidget *owner, const QString &customer,
                                                       const DateRange &range) {
                openStatementOf(ctx, owner, statementPermission, customer, range);
            });
        });
    // Batch print and batch sign-back use different window classes; sign-back uses
    // TfrmSaleBatchUpdateStatus.
    FindCommand(table, CommandId::BatchPrint).window = ModalWindow<TfrmSaleBatch>();
    FindCommand(table, CommandId::BatchStatus).window = ModalWindow<TfrmSaleBatchUpdateStatus>();
    FindCommand(table, CommandId::ScanSignBack).window = ModalWindow<TfrmScanSignBack>();
    FindCommand(table, CommandId::Products).window = MdiWindow<TfrmProduct>([](TfrmProduct &w) {
        // The importer passes the target's FClassID and FName on to the product import, with the
        // list window as parent; customers below do the same with the customer import.
        w.setImporter([](AppContext &ctx, QWidget *parent, const TBases &target) {
            OpenProductImport(ctx, target.FClassID, target.FName, parent);
        });
    });
    FindCommand(table, CommandId::Customers).window = MdiWindow<TfrmCustomer>([](TfrmCustomer &w) {
        w.setImporter([](AppContext &ctx, QWidget *parent, const TBases &target) {
            OpenCustomerImport(ctx, target.FClassID, target.FName, parent);
        });
    });
    FindCommand(table, CommandId::Staff).window = MdiWindow<TfrmLinker>();
    FindCommand(table, CommandId::AuxiliaryLists).window = MdiWindow<TfrmAssistant>();
    FindCommand(table, CommandId::About).window = ModalWindow<TfrmAbout>();
    // Moving to a server opens as an administrator-only modal dialog, TfrmMoveToServer.
    FindCommand(table, CommandId::MoveToServer).window = ModalWindow<TfrmMoveToServer>();
    FindCommand(table, CommandId::CustomDevelopment).window = ModalWindow<TfrmDingZhi>();
    // openPage can return an empty action, and then these two help entries stay disabled.
    FindCommand(table, CommandId::OnlineHelp).action = openPage(kMakerHelpPage);
    FindCommand(table, CommandId::AboutUs).action = openPage(kMakerHomePage);
}

} // namespace

CommandTable MainCommands()
{
    // The windows are attached only after the table is built, because FindCommand needs every
    // entry to be present.
    CommandTable table = commandTable();
    attachWindows(table);
    return table;
}

AutoBackup MainAutoBackup()
{
    // The automatic backup is the function MakeAutoBackup itself, returned as an AutoBackup.
    return MakeAutoBackup;
}
