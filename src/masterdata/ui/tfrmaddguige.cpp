/*
 * Builds and runs the product record dialog: a grid of text and unit fields keyed by product
 * column, a picture box, and two property groups that can be shown or hidden. The opener sets the
 * l_ fields after construction, so load runs only on the first show. load fills field captions,
 * product values and unit lists from the database. save checks the rules and writes the product.
 * The picture is written to the database as soon as it is added or cleared, apart from OK. Whether
 * the property groups are shown is kept in the settings file.
 */
#include "masterdata/ui/tfrmaddguige.h"

#include "widgets/dialogs.h"

#include "core/appcontext.h"
#include "core/settingfile.h"
#include "masterdata/products.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"FORMSHOW"_s;
const QString kExpandKey = u"PRODUCTEXPAND"_s;
const QString kPictureFolderKey = u"PRODUCTPICTUREFOLDER"_s;
// The picture box side in pixels. The placeholder text "180*180" matches it.
const int kPictureSize = 180;

// These columns are given a highlighted background in addField.
const QStringList kHighlighted = {u"FXinghao"_s, u"FGuige"_s, u"FUnit"_s};

} // namespace

TfrmAddGuige::TfrmAddGuige(AppContext &ctx, QWidget *parent)
    : RecordDialog(ctx, parent), m_picture(new QLabel(u"180*180"_s, this)),
      m_linkGroup(new QGroupBox(u"关联属性（此处的属性项目会在销售单据中自动关联取值）"_s, this)),
      m_memoGroup(new QGroupBox(u"扩展属性"_s, this))
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *main = new QGridLayout;
    // Three columns of fields; each row: caption, field.
    const QList<std::tuple<QString, QString, QString>> mainFields = {
        {u"FBianma"_s, u"产品编码:"_s, QString()},
        {u"ftiaoma"_s, u"条码:"_s, u"条形码"_s},
        {u"FXinghao"_s, u"产品名称:"_s, QString()},
        {u"FGuige"_s, u"规格:"_s, QString()},
        {u"FName"_s, u"产品描述:"_s, QString()},
        {u"FUnit"_s, u"单位:"_s, u"计量单位"_s},
        {u"FUnit2"_s, u"单位2:"_s, u"计量单位2，可不输入"_s},
        {u"FMinStock"_s, u"最小库存:"_s, QString()},
        {u"FMaxStock"_s, u"最大库存:"_s, QString()},
        {u"FWeight"_s, u"单重:"_s, u"单位重量"_s},
        {u"FJIANQTY"_s, u"件数:"_s, u"每件的数量"_s},
        {u"FFactoryPrice"_s, u"出厂价:"_s, QString()},
        {u"FCBPrice"_s, u"成本价:"_s, QString()},
        {u"FSalePrice1"_s, u"销售价1:"_s, QString()},
        {u"FSalePrice2"_s, u"销售价2:"_s, QString()},
        {u"FSalePrice3"_s, u"销售价3:"_s, QString()},
        {u"FSalePrice4"_s, u"销售价4:"_s, QString()},
        {u"FSalePrice5"_s, u"销售价5:"_s, QString()},
        {u"FTCL"_s, u"提成率:"_s, QString()}};
    // Field i goes to row i % 7 and column i / 7. The 19 fields therefore fill three columns with
    // 7, 7 and 5 rows. Example: i = 8 (FMaxStock) gives row 1, column 1, which is grid columns 2
    // and 3.
    const int perColumn = 7;
    for (int i = 0; i < mainFields.size(); ++i) {
        const auto &[column, caption, hint] = mainFields.at(i);
        addField(main, i % perColumn, i / perColumn, column, caption, hint);
    }
    top->addLayout(main, 1);

    auto *pictureColumn = new QVBoxLayout;
    m_picture->setObjectName(u"iphoto"_s);
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    pictureColumn->addWidget(m_picture);
    auto *pictureButtons = new QHBoxLayout;
    auto *add = new QPushButton(u"添加图片(&A)"_s, this);
    auto *clear = new QPushButton(u"清除图片(&R)"_s, this);
    // The picture buttons take focus only when clicked and are never auto-default, so Enter in a
    // field still reaches the default OK button.
    for (QPushButton *b : {add, clear}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        pictureButtons->addWidget(b);
    }
    pictureColumn->addLayout(pictureButtons);
    pictureColumn->addStretch();
    top->addLayout(pictureColumn);
    layout->addLayout(top);

    auto *more = new QPushButton(u"扩展属性(&X)"_s, this);
    more->setToolTip(u"更多项目"_s);
    more->setAutoDefault(false);
    more->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(more, 0, Qt::AlignLeft);

    auto *links = new QGridLayout(m_linkGroup);
    // The five link properties sit in a single row: field n goes in column n - 1.
    for (int n = 1; n <= 5; ++n)
        addField(links, 0, n - 1, u"FLinkProperty%1"_s.arg(n), u"关联属性%1:"_s.arg(n));
    layout->addWidget(m_linkGroup);
    auto *memos = new QGridLayout(m_memoGroup);
    // The twenty memo fields make a 5 by 4 grid. Example: n = 6 goes to row 1, column 1.
    for (int n = 1; n <= 20; ++n)
        addField(memos, (n - 1) / 4, (n - 1) % 4, u"FMemo%1"_s.arg(n), u"备注%1:"_s.arg(n));
    layout->addWidget(m_memoGroup);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"btnok"_s);
    ok->setDefault(true);
    box->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)->setAutoDefault(false);
    layout->addStretch();
    layout->addWidget(box);

    // OK goes to save instead of accept. The dialog closes only after save has passed the rules
    // and written the product.
    connect(box, &QDialogButtonBox::accepted, this, &TfrmAddGuige::save);
    connect(box, &QDialogButtonBox::rejected, this, &TfrmAddGuige::reject);
    connect(add, &QPushButton::clicked, this, &TfrmAddGuige::addPicture);
    connect(clear, &QPushButton::clicked, this, &TfrmAddGuige::clearPicture);
    connect(more, &QPushButton::clicked, this, &TfrmAddGuige::toggleProperties);
    setMinimumWidth(900);
}

QWidget *TfrmAddGuige::addField(QGridLayout *grid, int row, int col, const QString &column,
                                const QString &caption, const QString &hint)
{
    // A layout already installed on a group box gives that box as its parent widget. The main grid
    // is not yet in any widget at this point, so its fields are parented to the dialog.
    auto *parentWidget = grid->parentWidget() ? grid->parentWidget() : this;
    QWidget *widget = nullptr;
    // The two unit columns become editable combo boxes that do not add typed text to their lists.
    // load fills the lists, and the static_cast in load depends on this choice.
    if (column == u"FUnit" || column == u"FUnit2") {
        auto *combo = new QComboBox(parentWidget);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        widget = combo;
    } else {
        widget = new QLineEdit(parentWidget);
    }
    widget->setObjectName(u"ed"_s + column);
    widget->setToolTip(hint);
    widget->setMinimumWidth(110);
    if (kHighlighted.contains(column))
        widget->setStyleSheet(u"background: #fff3c4;"_s);
    auto *label = new QLabel(caption, parentWidget);
    label->setBuddy(widget);
    // Each logical column takes two grid columns, the label in col * 2 and the field in col * 2 +
    // 1. Only the field columns stretch.
    grid->addWidget(label, row, col * 2);
    grid->addWidget(widget, row, col * 2 + 1);
    grid->setColumnStretch(col * 2 + 1, 1);
    // m_fields and m_labels are keyed by the exact column name. field and label, and the loops in
    // load and save, all look up through them.
    m_fields.insert(column, widget);
    m_labels.insert(column, label);
    watch(widget);
    return widget;
}

void TfrmAddGuige::showEvent(QShowEvent *event)
{
    // The first show is the earliest point at which the opener's l_IFNEW, l_ModelID and
    // l_ClassName are set. Later shows do not reload, so edits in progress are kept.
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    RecordDialog::showEvent(event);
}

void TfrmAddGuige::load()
{
    setWindowTitle((l_IFNEW ? u"新增产品  分类:"_s : u"编辑产品  分类:"_s) + l_ClassName);
    RunShowingErrors(m_ctx, this, [&] {
        const QHash<QString, QString> captions = ProductFieldCaptions(m_ctx.db());
        for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
            if (const QString caption = captions.value(it.key().toUpper()); !caption.isEmpty())
                it.value()->setText(caption);
        if (!l_IFNEW) {
            const Product product = LoadProduct(m_ctx.db(), l_ModelID);
            // Product values go in before the unit lists are rebuilt. The loop below then keeps a
            // loaded unit as the edit text.
            for (const QString &column : ProductFields())
                SetFieldText(field(column), product.values.value(column));
            showPicture(ProductPhoto(m_ctx.db(), l_ModelID));
        }
        const QStringList units = ProductUnits(m_ctx.db());
        for (const QString &column : {u"FUnit"_s, u"FUnit2"_s}) {
            auto *combo = static_cast<QComboBox *>(field(column));
            const QString typed = combo->currentText();
            // Clearing the combo empties its edit text, so the text is saved first and put back
            // after the list is refilled.
            combo->clear();
            combo->addItems(units);
            combo->setEditText(typed);
        }
    });
    // The stored value "1" means hidden, and "1" is also the default, so the groups start hidden
    // until the user has shown them once.
    setPropertiesShown(ReadSetting(m_ctx.home.settingFile(), kSection, kExpandKey, u"1"_s) != u"1");
    field(u"FXinghao"_s)->setFocus();
    // Called last, so the values that load filled in do not count as user edits.
    setUnchanged();
}

bool TfrmAddGuige::propertiesShown() const
{
    // isHidden is used instead of isVisible, so the answer is correct even while the dialog itself
    // is not shown.
    return !m_linkGroup->isHidden();
}

void TfrmAddGuige::setPropertiesShown(bool shown)
{
    m_linkGroup->setVisible(shown);
    m_memoGroup->setVisible(shown);
    // Resizes the dialog to fit after the groups appear or disappear.
    adjustSize();
}

void TfrmAddGuige::toggleProperties()
{
    const bool show = !propertiesShown();
    setPropertiesShown(show);
    // Writes "2" when shown and "1" when hidden, matching the read in load.
    WriteSetting(m_ctx.home.settingFile(), kSection, kExpandKey, show ? u"2"_s : u"1"_s);
}

void TfrmAddGuige::save()
{
    // A blank piece count is saved as "0". The field also shows it.
    if (FieldText(field(u"FJIANQTY"_s)).trimmed().isEmpty())
        SetFieldText(field(u"FJIANQTY"_s), u"0"_s);
    Product product;
    product.modelId = l_IFNEW ? 0 : l_ModelID;
    product.classId = l_ClassID;
    for (const QString &column : ProductFields())
        product.values.insert(column, FieldText(field(column)));
    bool saved = false;
    RunShowingErrors(m_ctx, this, [&] {
        const DuplicateNames rule = DuplicateNamesRule(m_ctx.sys.cprepeathint);
        // A failure with question set can be accepted by the user. On Yes, the product is checked
        // again with the last argument true, and only a failure from that second check stops the
        // save. On No, focus moves to the field in question.
        std::optional<RuleFailure> failure = CheckProduct(m_ctx.db(), product, rule);
        if (failure && failure->question) {
            if (!m_ctx.dialogs->question(this, failure->message)) {
                field(failure->field)->setFocus();
                return;
            }
            failure = CheckProduct(m_ctx.db(), product, rule, true);
        }
        if (failure) {
            ShowRuleFailure(m_ctx, this, *failure, field(failure->field));
            return;
        }
        // saved becomes true only after SaveProduct returns. Any return earlier in the lambda
        // leaves the dialog open for correction.
        l_ModelID = SaveProduct(m_ctx.db(), product);
        saved = true;
    });
    if (!saved)
        return;
    l_IFOK = true;
    setUnchanged();
    accept();
}

void TfrmAddGuige::showPicture(const QByteArray &bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        m_picture->setPixmap({});
        m_picture->setText(u"180*180"_s);
        return;
    }
    // The image is scaled to 178 pixels, keeping its aspect ratio, so it fits inside the box frame
    // drawn around the label.
    m_picture->setPixmap(QPixmap::fromImage(
        image.scaled(kPictureSize - 2, kPictureSize - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmAddGuige::addPicture()
{
    // The picture is stored against l_ModelID, so a product that has never been saved cannot hold
    // one.
    if (l_IFNEW || l_ModelID == 0) {
        m_ctx.dialogs->message(this, u"必须在编辑状态下才能添加图片，请先保存！"_s,
                               Dialogs::Icon::Information);
        return;
    }
    const QString settings = m_ctx.home.settingFile();
    const QString folder = ReadSetting(settings, kSection, kPictureFolderKey,
                                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString file =
        m_ctx.dialogs->openFile(this, u"添加图片"_s, folder, u"JPG格式 (*.JPG *.jpg *.jpeg)"_s);
    if (file.isEmpty())
        return;
    // The folder of the chosen file is remembered as the next starting folder, even if that file
    // then fails to load.
    WriteSetting(settings, kSection, kPictureFolderKey, QFileInfo(file).absolutePath());
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    // The bytes are decoded once before any database write, so a file that cannot be read or
    // decoded never replaces the stored picture.
    if (QImage image; bytes.isEmpty() || !image.loadFromData(bytes)) {
        m_ctx.dialogs->message(this, u"无法读取所选的图片文件，请选择一个JPG图片。"_s,
                               Dialogs::Icon::Information);
        return;
    }
    RunShowingErrors(m_ctx, this, [&] {
        // The picture is written to the database right away. Cancelling the dialog afterwards does
        // not undo it.
        SetProductPhoto(m_ctx.db(), l_ModelID, bytes);
        showPicture(bytes);
    });
}

void TfrmAddGuige::clearPicture()
{
    if (l_IFNEW || l_ModelID == 0) {
        m_ctx.dialogs->message(this, u"必须在编辑状态下才能清除图片，请先保存！"_s,
                               Dialogs::Icon::Information);
        return;
    }
    RunShowingErrors(m_ctx, this, [&] {
        // An empty byte array is stored. showPicture treats it as no picture and puts the
        // placeholder text back.
        SetProductPhoto(m_ctx.db(), l_ModelID, {});
        showPicture({});
    });
}
