/*
 * Builds the system settings dialog from the SettingFields table. Each field gets a control made
 * for its kind, kept in m_controls under its parameter name, and showValues and values move values
 * between these controls and the stored settings. The constructor fills the controls, the print
 * text and bill type grids and the logo, then takes snapshots so reject can tell whether anything
 * changed. save checks the values, shows the page of a refused field, and stores settings and
 * company data together. Print texts, bill types and the logo are stored at once by their own
 * actions, outside save.
 */
#include "tfrmsyssetting.h"
#include "schema/schemamigrations.h"

#include "admin/backup.h"
#include "admin/billtexts.h"
#include "admin/ui/tfrmbillinfoedit.h"
#include "admin/ui/tfrmprintedit.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "upgrade/onlineupgrade.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/numberedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kCompanyLogo = u"COMLOGO.gif"_s;
const QString kDeriveQuantity = u"根据规格推导计算数量"_s;
const QString kDefaultPrinter = u"默认打印机"_s;
// The number of double-clicks on the print caption that shows or hides the print text buttons; the
// count goes back to zero at each toggle.
constexpr int kCaptionClicksToToggle = 6;

const QStringList kPageTitles = {u"基本参数"_s, u"开单参数"_s, u"其他参数"_s, u"单据编号"_s, u"公司信息"_s};

// With auto-default off, Enter goes to the dialog's default button instead of to whichever button
// has the focus.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

} // namespace

TFRMSYSSETTING::TFRMSYSSETTING(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"系统设置"_s);
    // The key is handed to CheckUpdateAddress whenever the update address is checked.
    updatePublicKey = BuiltInUpdatePublicKey();
    pages = new QTabWidget(this);
    pages->setObjectName(u"pages"_s);
    // save picks the tab with the integer value of a refused field's SettingsPage, so the tab
    // order here must match the numeric order of SettingsPage.
    pages->addTab(buildPage(SettingsPage::Basic), kPageTitles.at(0));
    pages->addTab(buildPage(SettingsPage::Billing), kPageTitles.at(1));
    pages->addTab(otherPage(), kPageTitles.at(2));
    pages->addTab(numberingPage(), kPageTitles.at(3));
    pages->addTab(companyPage(), kPageTitles.at(4));

    QPushButton *btnsave = button(u"确定(&O)"_s, u"btnsave"_s, this);
    btnsave->setDefault(true);
    connect(btnsave, &QPushButton::clicked, this, &TFRMSYSSETTING::save);
    QPushButton *btnclose = button(u"取消(&C)"_s, u"btnclose"_s, this);
    connect(btnclose, &QPushButton::clicked, this, &TFRMSYSSETTING::reject);
    QPushButton *upgrade = button(u"升级数据库(&U)"_s, u"Button1"_s, this);
    connect(upgrade, &QPushButton::clicked, this, [this] {
        // This button only compares the open database's schema version with the current one and
        // reports success when they are equal.
        const bool current = m_ctx.database->schemaVersion() == CurrentSchemaVersion();
        m_ctx.dialogs->message(this,
                               current ? u"数据库升级成功！"_s : u"数据库升级失败，请联系系统管理员！"_s,
                               current ? Dialogs::Icon::Information : Dialogs::Icon::Error);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(upgrade);
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btnclose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(900, 640);

    // showValues must run after all the pages exist, because it finds every control by its
    // parameter.
    try {
        showValues();
        fillPrintTexts();
        fillBillTypes();
        const QImage logo = LoadStoredPicture(m_ctx.db(), m_ctx.home, kCompanyLogo);
        // A large logo is scaled down to fit 200 by 180 with its aspect ratio kept, so 400 by 200
        // becomes 200 by 100; a smaller one is shown as it is.
        if (!logo.isNull())
            APLOGO->setPixmap(
                QPixmap::fromImage(logo.width() > 200 || logo.height() > 180
                                       ? logo.scaled(200, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                       : logo));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The snapshots are taken after loading, even when loading failed part way, so reject compares
    // against what the dialog shows.
    m_shownValues = values();
    m_shownCompany = company();
}

QWidget *TFRMSYSSETTING::buildPage(SettingsPage page)
{
    auto *widget = new QWidget(this);
    auto *columns = new QHBoxLayout(widget);
    QList<const SettingField *> fields;
    for (const SettingField &field : SettingFields())
        if (field.page == page && field.kind != SettingKind::Address) // the address has a row of its own
            fields << &field;
    // The fields are split into two columns, with the first taking the odd one: seven fields give
    // half = 4, so fields 0 to 3 go left and fields 4 to 6 go right.
    const qsizetype half = (fields.size() + 1) / 2;
    QFormLayout *form = nullptr;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i == 0 || i == half) {
            form = new QFormLayout;
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            columns->addLayout(form, 1);
        }
        const SettingField &field = *fields.at(i);
        QWidget *control = makeControl(field);
        // A check box shows its own caption, so its form row has an empty label.
        if (field.kind == SettingKind::Check)
            form->addRow(QString(), control);
        else
            form->addRow(field.caption, control);
    }
    return widget;
}

QWidget *TFRMSYSSETTING::makeControl(const SettingField &field)
{
    QWidget *control = nullptr;
    switch (field.kind) {
    case SettingKind::Text:
    case SettingKind::Address:
        control = new QLineEdit(this);
        break;
    case SettingKind::Number: {
        // What is typed stays as typed: the check at saving refuses a number out of bounds with its
        // message, where a spin box would have cut "100" to "10" and saved that.
        control = new NumberEdit(field.minimum, field.maximum, this);
        break;
    }
    case SettingKind::Check:
        control = new QCheckBox(field.caption, this);
        break;
    case SettingKind::Choice: {
        control = new QWidget(this);
        auto *row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(control);
        for (int i = 0; i < field.choices.size(); ++i) {
            auto *radio = new QRadioButton(field.choices.at(i).caption, control);
            // A radio button's object name joins the field's object name and the choice value with
            // an underscore.
            radio->setObjectName(field.objectName + u'_' + field.choices.at(i).value);
            // Button ids are choice indexes, so checkedId leads straight back into field.choices.
            group->addButton(radio, i);
            row->addWidget(radio);
        }
        row->addStretch();
        // Choice fields are read through m_groups, not m_controls, in showValues and values.
        m_groups.insert(field.parameter, group);
        break;
    }
    case SettingKind::List:
    case SettingKind::Pattern: {
        auto *box = new QComboBox(this);
        for (const SettingChoice &choice : field.choices)
            box->addItem(choice.caption, choice.value);
        if (field.kind == SettingKind::Pattern) {
            box->setEditable(true);
            // Pattern boxes are watched for losing the focus, so that eventFilter can check the
            // pattern when the user leaves the box.
            box->installEventFilter(this);
            auto *example = new QLabel(this);
            m_examples.insert(field.parameter, example);
            // The example follows every edit; a pattern that PatternExample rejects shows an empty
            // example.
            connect(box, &QComboBox::currentTextChanged, example, [example](const QString &text) {
                example->setText(PatternExample(text).value_or(QString()));
            });
        }
        control = box;
        break;
    }
    case SettingKind::Colour: {
        auto *pick = new QPushButton(this);
        pick->setAutoDefault(false);
        pick->setMinimumWidth(120);
        // The current colour is kept as text in the button's colour property. A cancelled colour
        // dialog returns an invalid colour and changes nothing.
        connect(pick, &QPushButton::clicked, this, [this, pick] {
            const QColor chosen =
                QColorDialog::getColor(ColourFromText(pick->property("colour").toString()), this);
            if (chosen.isValid())
                setColour(pick, ColourText(chosen));
        });
        control = pick;
        break;
    }
    case SettingKind::Folder: {
        control = new QWidget(this);
        auto *lines = new QVBoxLayout(control);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto *row = new QHBoxLayout;
        lines->addLayout(row);
        // When the backup at closing last worked on this computer: a folder that stopped working shows.
        auto *last = new QLabel(LastAutoBackupText(m_ctx.home.settingFile()), control);
        last->setObjectName(u"lastautobackup"_s);
        last->setStyleSheet(u"color: #404040;"_s);
        lines->addWidget(last);
        // Ids 1 and 0 stand for yes and no; save passes whether id 1 is checked to CheckSettings.
        m_backup = new QButtonGroup(control);
        auto *yes = new QRadioButton(u"是"_s, control);
        yes->setObjectName(u"AUTOBACKUP_yes"_s);
        auto *no = new QRadioButton(u"否"_s, control);
        no->setObjectName(u"AUTOBACKUP_no"_s);
        m_backup->addButton(yes, 1);
        m_backup->addButton(no, 0);
        auto *folder = new QLineEdit(control);
        folder->setObjectName(field.objectName);
        folder->setPlaceholderText(u"存放目录"_s);
        auto *browse = new QToolButton(control);
        browse->setText(u"..."_s);
        connect(browse, &QToolButton::clicked, this, [this, folder, yes] {
            const QString chosen = QFileDialog::getExistingDirectory(this, u"存放目录:"_s, folder->text());
            if (!chosen.isEmpty()) {
                folder->setText(chosen);
                // Choosing a folder also selects yes, so picking a folder turns the backup on.
                yes->setChecked(true);
            }
        });
        for (QWidget *part : {static_cast<QWidget *>(yes), static_cast<QWidget *>(no),
                              static_cast<QWidget *>(folder), static_cast<QWidget *>(browse)})
            row->addWidget(part, part == folder ? 1 : 0);
        // m_controls holds the folder line edit, not its container, so showValues and values treat
        // the folder as text. Returning here skips the object name and hint below; the line edit
        // already has the field's object name.
        m_controls.insert(field.parameter, folder);
        return control;
    }
    }
    control->setObjectName(field.objectName);
    if (!field.hint.isEmpty())
        control->setToolTip(field.hint);
    m_controls.insert(field.parameter, control);
    // Pattern controls are wrapped together with their example label, so the widget returned here
    // is not the one stored in m_controls.
    if (field.kind != SettingKind::Pattern)
        return control;
    auto *withExample = new QWidget(this);
    auto *row = new QHBoxLayout(withExample);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    row->addWidget(new QLabel(u"例子:"_s, withExample));
    row->addWidget(m_examples.value(field.parameter), 1);
    return withExample;
}

QWidget *TFRMSYSSETTING::otherPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    QWidget *patterns = buildPage(SettingsPage::Other);
    patterns->setParent(page);
    layout->addWidget(patterns);

    // The online upgrade reads its information file here; "检查" fetches it and says what it found.
    for (const SettingField &field : SettingFields()) {
        // buildPage skips address fields; each one gets its own row here, with a check button.
        if (field.kind != SettingKind::Address)
            continue;
        auto *row = new QHBoxLayout;
        auto *caption = new QLabel(field.caption, page);
        QWidget *address = makeControl(field);
        caption->setBuddy(address);
        // The cast holds because makeControl creates a QLineEdit for an address field.
        static_cast<QLineEdit *>(address)->setPlaceholderText(u"https://"_s);
        QPushButton *check = button(u"检查(&K)"_s, u"btncheckupdate"_s, page);
        connect(check, &QPushButton::clicked, this, &TFRMSYSSETTING::checkUpdateAddress);
        row->addWidget(caption);
        row->addWidget(address, 1);
        row->addWidget(check);
        layout->addWidget(new QLabel(u"在线升级"_s, this));
        layout->addLayout(row);
    }

    auto *caption = new QLabel(u"  送货单抬头信息打印文本"_s, this);
    caption->setObjectName(u"pntcaption"_s);
    caption->setStyleSheet(u"background: #dce6f2; padding: 4px;"_s);
    // The caption is watched for double-clicks; after six of them, the hidden print text buttons
    // are shown or hidden.
    caption->installEventFilter(this);
    m_printCaption = caption;
    layout->addWidget(new QLabel(u"打印相关"_s, this));
    layout->addWidget(caption);
    pntgrid = new DataGrid(this);
    pntgrid->setObjectName(u"pntgrid"_s);
    pntgrid->setRowSelect(true);
    layout->addWidget(pntgrid, 1);
    pntbuttons = new QWidget(this);
    pntbuttons->setObjectName(u"pntbuttons"_s);
    auto *row = new QHBoxLayout(pntbuttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Each action pairs a caption with a member slot, and the loop below connects them.
    const std::pair<QString, void (TFRMSYSSETTING::*)()> actions[] = {
        {u"新增(&N)"_s, &TFRMSYSSETTING::addPrintText},
        {u"编辑选中行(&E)"_s, &TFRMSYSSETTING::editPrintText},
        {u"删除选中行(&D)"_s, &TFRMSYSSETTING::deletePrintText}};
    for (const auto &[text, slot] : actions) {
        QPushButton *action = button(text, QString(), pntbuttons);
        connect(action, &QPushButton::clicked, this, slot);
        row->addWidget(action);
    }
    row->addStretch();
    // The buttons start hidden and appear only after the caption double-clicks.
    pntbuttons->hide();
    layout->addWidget(pntbuttons);
    return page;
}

QWidget *TFRMSYSSETTING::numberingPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    billgrid = new DataGrid(page);
    billgrid->setObjectName(u"billgrid"_s);
    billgrid->setRowSelect(true);
    // Double-clicks on row 0 are ignored. editBillType works from the grid's current row.
    connect(billgrid, &DataGrid::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            editBillType();
    });
    layout->addWidget(billgrid, 1);
    QPushButton *edit = button(u"编辑选中行(&E)"_s, u"btneditbilltype"_s, page);
    connect(edit, &QPushButton::clicked, this, &TFRMSYSSETTING::editBillType);
    auto *editRow = new QHBoxLayout;
    editRow->addStretch();
    editRow->addWidget(edit);
    layout->addLayout(editRow);
    QWidget *fields = buildPage(SettingsPage::Numbering);
    fields->setParent(page);
    layout->addWidget(fields);
    return page;
}

QWidget *TFRMSYSSETTING::companyPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    const QList<CompanyField> &fields = CompanyFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *box = new QLineEdit(page);
        box->setObjectName(fields.at(i).column);
        m_company.insert(fields.at(i).column, box);
        // The fields fill seven rows per pair of columns: field i goes to row i % 7 and label
        // column (i / 7) * 2, so field 9 lands in row 2, columns 2 and 3.
        const int row = i % 7;
        const int col = (i / 7) * 2;
        grid->addWidget(new QLabel(fields.at(i).caption, page), row, col);
        grid->addWidget(box, row, col + 1);
    }
    APLOGO = new QLabel(page);
    APLOGO->setObjectName(u"APLOGO"_s);
    APLOGO->setFixedSize(200, 180);
    APLOGO->setAlignment(Qt::AlignCenter);
    APLOGO->setFrameShape(QFrame::Box);
    APLOGO->setToolTip(u"双击更换图片,GIF格式,200*180"_s);
    // A double-click on the logo reaches eventFilter, which calls changeLogo.
    APLOGO->installEventFilter(this);
    auto *logoText = new QLabel(u"双击左边的公司LOGO图即可进行更换\n公司LOGO图像大小建议为:200*180\n\n"
                                "提示：此LOGO图可通过设置，在打印模板中打印出来。"_s,
                                page);
    // The logo sits in row 7, below the seven field rows.
    grid->addWidget(APLOGO, 7, 0, 1, 2);
    grid->addWidget(logoText, 7, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);
    return page;
}

void TFRMSYSSETTING::setColour(QPushButton *button, const QString &text)
{
    // The raw text is kept in the property even when it is not a valid colour, so values returns
    // it unchanged; the button then shows (无) with no background.
    button->setProperty("colour", text);
    const QColor colour = ColourFromText(text);
    button->setText(colour.isValid() ? colour.name().toUpper() : u"(无)"_s);
    button->setStyleSheet(colour.isValid() ? u"background: %1;"_s.arg(colour.name()) : QString());
}

void TFRMSYSSETTING::showValues()
{
    // The template and printer lists start with an empty item whose data is empty, for when
    // nothing is chosen.
    if (auto *templates = qobject_cast<QComboBox *>(control(u"使用指定打印模板打印送货单"_s))) {
        templates->addItem(QString(), QString());
        for (const QString &name : SaleBillTemplateNames(m_ctx.db()))
            templates->addItem(name, name);
    }
    if (auto *printers = qobject_cast<QComboBox *>(control(kDefaultPrinter))) {
        printers->addItem(QString(), QString());
        for (const QString &name : QPrinterInfo::availablePrinterNames())
            printers->addItem(name, name);
    }
    const QHash<QString, QString> current = CurrentSettings(m_ctx.sys);
    for (const SettingField &field : SettingFields()) {
        const QString value = current.value(field.parameter);
        QWidget *widget = control(field.parameter);
        switch (field.kind) {
        case SettingKind::Text:
        case SettingKind::Address:
            static_cast<QLineEdit *>(widget)->setText(value);
            break;
        case SettingKind::Number:
            static_cast<QLineEdit *>(widget)->setText(value.trimmed());
            break;
        case SettingKind::Check:
            // Only the text "1" checks the box; values writes back "1" or "0".
            static_cast<QCheckBox *>(widget)->setChecked(value == u"1"_s);
            break;
        case SettingKind::Choice:
            // A stored value that matches no choice leaves every button unchecked, and values then
            // keeps the stored value.
            for (int i = 0; i < field.choices.size(); ++i)
                if (field.choices.at(i).value == value)
                    m_groups.value(field.parameter)->button(i)->setChecked(true);
            break;
        case SettingKind::List: {
            auto *box = static_cast<QComboBox *>(widget);
            // The printer is the firm's choice, kept in the shared database; a computer that lacks
            // it shows it as such and keeps it.
            if (field.parameter == kDefaultPrinter && !value.trimmed().isEmpty() &&
                box->findData(value.trimmed()) < 0)
                box->addItem(u"%1（本机未安装）"_s.arg(value.trimmed()), value.trimmed());
            // findData returns -1 for a value not in the list, which leaves no current item;
            // values then reads empty data and returns an empty string.
            box->setCurrentIndex(box->findData(value.trimmed()));
            break;
        }
        case SettingKind::Pattern:
            static_cast<QComboBox *>(widget)->setCurrentText(value);
            m_examples.value(field.parameter)->setText(PatternExample(value).value_or(QString()));
            break;
        case SettingKind::Colour:
            setColour(static_cast<QPushButton *>(widget), value);
            break;
        case SettingKind::Folder:
            static_cast<QLineEdit *>(widget)->setText(value);
            // An empty folder checks 否, and any other folder checks 是.
            m_backup->button(value.trimmed().isEmpty() ? 0 : 1)->setChecked(true);
            break;
        }
    }
    // Every company box gets the stored text under its column name, or an empty string when that
    // column has none.
    const QHash<QString, QString> stored = LoadCompany(m_ctx.db());
    for (auto it = m_company.cbegin(); it != m_company.cend(); ++it)
        it.value()->setText(stored.value(it.key()));
}

// Returns null for a parameter that has no control; callers cast the result according to the
// field's kind.
QWidget *TFRMSYSSETTING::control(const QString &parameter) const
{
    return m_controls.value(parameter);
}

QHash<QString, QString> TFRMSYSSETTING::values() const
{
    QHash<QString, QString> result;
    for (const SettingField &field : SettingFields()) {
        QWidget *widget = control(field.parameter);
        QString value;
        switch (field.kind) {
        case SettingKind::Text:
        case SettingKind::Folder:
        case SettingKind::Address:
        case SettingKind::Number:
            // Numbers are read as the text typed, so an out-of-range entry reaches CheckSettings
            // unchanged.
            value = static_cast<QLineEdit *>(widget)->text();
            break;
        case SettingKind::Check:
            value = static_cast<QCheckBox *>(widget)->isChecked() ? u"1"_s : u"0"_s;
            break;
        case SettingKind::Choice: {
            // No button checked: the stored value stays.
            const int checked = m_groups.value(field.parameter)->checkedId();
            const QString *stored = m_ctx.sys.parameterField(field.parameter);
            // For example, checked = 1 gives the second choice's value; with -1, the stored
            // parameter is used, or an empty string when there is none.
            value = checked >= 0 ? field.choices.at(checked).value : stored ? *stored : QString();
            break;
        }
        case SettingKind::List:
            // The item data is read, not the shown caption, so a printer marked as not installed
            // is saved under its plain name.
            value = static_cast<QComboBox *>(widget)->currentData().toString();
            break;
        case SettingKind::Pattern:
            value = static_cast<QComboBox *>(widget)->currentText();
            break;
        case SettingKind::Colour:
            value = widget->property("colour").toString();
            break;
        }
        result.insert(field.parameter, value);
    }
    return result;
}

QHash<QString, QString> TFRMSYSSETTING::company() const
{
    QHash<QString, QString> result;
    for (auto it = m_company.cbegin(); it != m_company.cend(); ++it)
        result.insert(it.key(), it.value()->text());
    return result;
}

bool TFRMSYSSETTING::save()
{
    QHash<QString, QString> checked = values();
    // The derive-quantity check box value is passed to CheckSettings separately, as a flag.
    const bool derive = checked.value(kDeriveQuantity) == u"1"_s;
    if (const std::optional<SettingsRefusal> refusal =
            CheckSettings(checked, m_backup->checkedId() == 1, derive)) {
        m_ctx.dialogs->message(this, refusal->message, Dialogs::Icon::Warning);
        // The refused field's page is shown by its SettingsPage value used as the tab index,
        // before its control takes the focus.
        for (const SettingField &field : SettingFields())
            if (field.parameter == refusal->parameter)
                pages->setCurrentIndex(int(field.page));
        if (QWidget *widget = control(refusal->parameter))
            widget->setFocus();
        return false;
    }
    try {
        SaveSettings(m_ctx.db(), m_ctx.sys, checked, company());
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return false;
    }
    // The snapshots are taken again, so they match what was just saved.
    m_shownValues = values();
    m_shownCompany = company();
    accept();
    return true;
}

// Escape, the window's close button and 取消 all end here. Unchanged values close without a
// question, and a No answer keeps the dialog open.
void TFRMSYSSETTING::reject()
{
    if ((values() != m_shownValues || company() != m_shownCompany) &&
        !m_ctx.dialogs->question(this, u"设置已修改，确实要放弃修改并关闭吗？"_s, Dialogs::Answer::No))
        return;
    QDialog::reject();
}

void TFRMSYSSETTING::fillPrintTexts()
{
    const QList<PrintText> texts = ListPrintTexts(m_ctx.db());
    QList<GridColumn> columns(4);
    columns[1].caption = u"FITEMID"_s;
    columns[2].caption = u"参数名称"_s;
    columns[3].caption = u"打印文本"_s;
    std::vector<GridRow> rows;
    // m_printTextIds runs parallel to the grid: grid row r holds the id at index r - 1, which
    // selectedId relies on.
    m_printTextIds.clear();
    for (const PrintText &text : texts) {
        m_printTextIds << text.id;
        rows.push_back({GridRowCells(QStringList{QString(), QString::number(text.id), text.name, text.value}),
                        {},
                        {},
                        {}});
    }
    pntgrid->gridModel()->setContent(columns, std::move(rows));
    // The id column is hidden, and its values are kept in m_printTextIds.
    pntgrid->setColWidth(1, 0);
    pntgrid->setColWidth(2, 120);
    pntgrid->setColWidth(3, 390);
}

void TFRMSYSSETTING::fillBillTypes()
{
    const QList<BillTypeRow> types = ListBillTypes(m_ctx.db());
    QList<GridColumn> columns(6);
    const QStringList captions = {QString(), u"FTypeID"_s, u"单据名"_s, u"显示名称"_s, u"前缀"_s, u"说明"_s};
    for (int col = 0; col < 6; ++col)
        columns[col].caption = captions.at(col);
    // The description column is right-aligned.
    columns[5].alignment = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<GridRow> rows;
    m_billTypeIds.clear();
    for (const BillTypeRow &type : types) {
        m_billTypeIds << type.id;
        rows.push_back({GridRowCells(QStringList{QString(), QString::number(type.id), type.name, type.caption,
                                                 type.prefix, type.description}),
                        {},
                        {},
                        {}});
    }
    billgrid->gridModel()->setContent(columns, std::move(rows));
    // The widths apply to columns 1 to 5; the first, 0, hides the id column.
    const int widths[] = {0, 140, 140, 80, 260};
    for (int col = 1; col < 6; ++col)
        billgrid->setColWidth(col, widths[col - 1]);
}

// Any grid other than pntgrid is read against the bill type ids. Row 1 is the first entry; row 0,
// a row past the list, or no current row give 0, which callers take as nothing selected.
qint64 TFRMSYSSETTING::selectedId(const DataGrid *grid) const
{
    const QList<qint64> &ids = grid == pntgrid ? m_printTextIds : m_billTypeIds;
    const int row = grid->currentRow();
    return row >= 1 && row <= ids.size() ? ids.at(row - 1) : 0;
}

void TFRMSYSSETTING::addPrintText()
{
    TfrmPrintEdit dialog(m_ctx, this);
    dialog.exec();
    // The grid is refilled after the dialog closes, whether the text was saved or not.
    fillPrintTexts();
}

void TFRMSYSSETTING::editPrintText()
{
    const qint64 id = selectedId(pntgrid);
    if (id == 0) {
        m_ctx.dialogs->message(this, u"请首先选择一个打印参数！"_s, Dialogs::Icon::Information);
        return;
    }
    TfrmPrintEdit dialog(m_ctx, this);
    dialog.l_ItemID = QString::number(id);
    dialog.exec();
    fillPrintTexts();
}

void TFRMSYSSETTING::deletePrintText()
{
    const qint64 id = selectedId(pntgrid);
    if (id == 0) {
        m_ctx.dialogs->message(this, u"请首先选择一个打印参数！"_s, Dialogs::Icon::Information);
        return;
    }
    // The name for the question is read from column 2 of the current row.
    const QString name = pntgrid->cell(2, pntgrid->currentRow());
    if (!m_ctx.dialogs->question(this, u"确实要删除打印参数【"_s + name + u"】吗？"_s, Dialogs::Answer::No))
        return;
    try {
        DeletePrintText(m_ctx.db(), id);
        fillPrintTexts();
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TFRMSYSSETTING::editBillType()
{
    const qint64 id = selectedId(billgrid);
    // With nothing selected, this returns without a message, unlike the print text actions.
    if (id == 0)
        return;
    TfrmBillInfoEdit dialog(m_ctx, this);
    dialog.l_TypeID = QString::number(id);
    dialog.exec();
    try {
        fillBillTypes();
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

// The logo is stored at once, whether the dialog is confirmed or not; the print templates read it.
void TFRMSYSSETTING::changeLogo()
{
    const QString file = m_ctx.dialogs->openFile(
        this, QString(), QString(), u"GIF格式 (*.GIF *.gif);;其他图片 (*.png *.jpg *.jpeg *.bmp)"_s);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // A file that QImage cannot read gives a null image, which is reported instead of stored.
    const QImage picture(file);
    if (picture.isNull()) {
        m_ctx.dialogs->message(this, u"无法读取图片文件：%1"_s.arg(file), Dialogs::Icon::Warning);
        return;
    }
    // Shown scaled to fit the 200 by 180 label in the same way as in the constructor.
    APLOGO->setPixmap(
        QPixmap::fromImage(picture.width() > 200 || picture.height() > 180
                               ? picture.scaled(200, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : picture));
    // The picture is stored unscaled; only the label shows the smaller copy.
    if (!SaveStoredPicture(m_ctx.db(), m_ctx.home, kCompanyLogo, picture))
        m_ctx.dialogs->message(this, u"公司LOGO图片未能保存到账套中。"_s, Dialogs::Icon::Warning);
}

void TFRMSYSSETTING::checkUpdateAddress()
{
    auto *address = static_cast<QLineEdit *>(control(u"inf文件的互联网路径"_s));
    // A 0 to 0 range gives a busy indicator. The callback ignores the byte counts and only
    // refreshes the dialog and reports cancel.
    QProgressDialog progress(u"正在读取升级信息文件..."_s, u"取消"_s, 0, 0, this);
    progress.setWindowTitle(kMessageTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const UpdateAddressCheck check =
        CheckUpdateAddress(address->text(), updatePublicKey, [&progress](qint64, qint64) {
            progress.setValue(0);
            return !progress.wasCanceled();
        });
    progress.reset();
    // A cancelled check ends without a message; success and any other failure are reported.
    if (!check.ok && check.failure == UpgradeResult::Cancelled)
        return;
    m_ctx.dialogs->message(this, UpdateAddressCheckText(check),
                           check.ok ? Dialogs::Icon::Information : Dialogs::Icon::Warning);
    address->setFocus();
}

void TFRMSYSSETTING::checkPattern(QComboBox *box)
{
    // A valid pattern, or a check already in progress, needs nothing further.
    if (m_checkingPattern || PatternExample(box->currentText()))
        return;
    // The flag keeps a nested check from starting while the warning is open.
    m_checkingPattern = true;
    m_ctx.dialogs->message(this, u"数据精度格式设置错误！"_s, Dialogs::Icon::Warning);
    box->setFocus();
    m_checkingPattern = false;
}

bool TFRMSYSSETTING::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only the precision boxes are watched for leaving; a message box or the box's own list
        // taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *box = qobject_cast<QComboBox *>(watched);
        // The check is queued with a zero-delay timer, so it runs after the focus change is
        // complete; using the box as the context drops the call if the box is deleted first.
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, box, [this, box] { checkPattern(box); });
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == APLOGO) {
            changeLogo();
        } else if (watched == m_printCaption && ++m_captionClicks >= kCaptionClicksToToggle) {
            m_captionClicks = 0;
            pntbuttons->setVisible(!pntbuttons->isVisible());
        }
    }
    // The event always goes on to QDialog, so the watched widgets still get their own handling.
    return QDialog::eventFilter(watched, event);
}
