#pragma once

#include "widgets/pictures.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

struct AppContext;

// Everything the main window offers, on its start panel and in its menus.
enum class CommandId
{
    // 系统功能
    SystemSettings,
    ChangePassword,
    Permissions,
    OperationLog,
    Backup,
    Restore,
    ClearData,
    MoveToServer,
    OnlineUpgrade,
    Exit,
    // 功能菜单 and the large buttons
    NewSaleBill,
    Statement,
    BatchPrint,
    BatchStatus,
    ScanSignBack,
    BillList,
    NewReturnNote,
    Receipts,
    Receivables,
    // Reports on the start panel
    ProductSalesReport,
    CustomerSalesReport,
    SalesmanReport,
    DriverReport,
    VehicleReport,
    ProfitReport,
    // 基础资料
    Products,
    Customers,
    Staff,
    AuxiliaryLists,
    // 窗口管理
    CloseWindow,
    ToggleStatusBar,
    // 帮助
    OnlineHelp,
    About,
    AboutUs,
    CustomDevelopment,
};

enum class Opening
{
    MdiChild, // a list or report inside the main window, at most one per window class
    Modal,    // a dialog over the main window, freed when closed
    Action,   // runs a function
};

enum class MenuId
{
    None,
    System,
    Functions,
    BaseData,
    Window,
    Help
};
enum class PanelPlace
{
    None,
    PictureButton,
    CaptionButton
};

inline const QString kEnterFunction = QStringLiteral("进入功能");
inline const QString kEnterReport = QStringLiteral("进入报表");

// Makes the window of a command; the parent is the main window for dialogs and null for MDI children.
struct WindowFactory
{
    const QMetaObject *windowClass = nullptr; // what "one instance per window class" compares
    std::function<QWidget *(AppContext &, QWidget *parent)> create;
};

using CommandAction = std::function<void(AppContext &, QWidget *parent)>;

struct Command
{
    CommandId id{};
    QString name{};                  // object name of its button or menu item
    QString caption{};               // menu item and captioned button; tooltip of a picture button
    char16_t mnemonic = 0;           // its letter in the menu: "系统设置(&S)", unique within the menu
    std::optional<int> permission{}; // checked before anything else happens
    Opening opening = Opening::Action;
    QString logFunction{};      // kEnterFunction, kEnterReport, or empty for no log entry
    bool logAfterClose = false; // administration dialogs are logged once closed, the others before showing
    MenuId menu = MenuId::None;
    bool separatorBefore = false; // in its menu
    PanelPlace panel = PanelPlace::None;
    StartPicture picture = StartPicture::NewBill; // for a picture button
    QString shortcut{};
    QString failureText{}; // put before the error when the window cannot be made

    // How the command runs; a command with neither is shown disabled.
    WindowFactory window{};
    CommandAction action{};

    bool available() const { return window.create || action; }
    QString menuText() const;
    // The operation log names the button that was pressed; the picture buttons have no caption.
    QString logModule() const { return panel == PanelPlace::PictureButton ? QString() : caption.trimmed(); }
};

using CommandTable = std::vector<Command>;

Command &FindCommand(CommandTable &table, CommandId id);

// An MDI list or report window W(AppContext &, QWidget *parent); setUp, when given, completes it.
template <class W> WindowFactory MdiWindow(std::function<void(W &)> setUp = {})
{
    return {&W::staticMetaObject, [setUp](AppContext &context, QWidget *parent) -> QWidget * {
                auto *window = new W(context, parent);
                if (setUp)
                    setUp(*window);
                return window;
            }};
}

// A modal dialog W(AppContext &, QWidget *parent); setUp, when given, fills its input fields.
template <class W> WindowFactory ModalWindow(std::function<void(W &)> setUp = {})
{
    static_assert(std::is_base_of_v<QDialog, W>, "a modal window is a dialog");
    return {&W::staticMetaObject, [setUp](AppContext &context, QWidget *parent) -> QWidget * {
                auto *window = new W(context, parent);
                if (setUp)
                    setUp(*window);
                return window;
            }};
}
