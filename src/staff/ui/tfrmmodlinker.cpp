/*
 * Edits one staff member in a tabbed dialog whose editors sit in m_fields, keyed by column name,
 * so member() and setMember() move a StaffMember in and out by walking that hash. On the first
 * show, the record for l_ItemID is loaded and its photo drawn, and the values read back from the
 * widgets become m_loaded. save() validates, writes through SaveStaffMember and refreshes
 * m_loaded, and reject() compares the fields against m_loaded to decide whether to ask. The photo
 * actions write straight to the database, so they need a member that has already been saved, and
 * they redraw the label afterwards.
 */
#include "tfrmmodlinker.h"

#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include "core/appcontext.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads any of the three editor kinds that addPage and the constructor create; any other widget
// gives an empty string, which member() would store as that column's value.
QString textOf(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget))
        return memo->toPlainText();
    return {};
}

// Mirror of textOf. On an editable combo, setCurrentText sets the edit text, so a sex value that
// is not in the list still shows and round-trips. A widget of another kind is left unchanged.
void setTextOf(QWidget *widget, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
        memo->setPlainText(text);
}

} // namespace

TfrmModLinker::TfrmModLinker(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_pages(new QTabWidget(this)), m_memo(new QPlainTextEdit(this)),
      m_photo(new QLabel(u"140*120"_s, this))
{
    setWindowTitle(u"员工资料"_s);
    resize(640, 420);

    // Only the basic page is kept, because the photo column is added to its layout later. Fields
    // fill a two-column grid in list order, left to right and then down: fname and fsex share row
    // 0, and fmobile and fprovince share row 2.
    QWidget *basic = addPage(u"基本信息"_s, {{u"fname"_s, u"姓名:"_s},
                                             {u"fsex"_s, u"性别:"_s},
                                             {u"fnickname"_s, u"昵称:"_s},
                                             {u"fchenghu"_s, u"称呼:"_s},
                                             {u"fmobile"_s, u"手机:"_s},
                                             {u"fprovince"_s, u"省份:"_s},
                                             {u"fxiaolingtong"_s, u"小灵通:"_s},
                                             {u"fcity"_s, u"城市:"_s},
                                             {u"ffamilyphone"_s, u"住宅电话:"_s},
                                             {u"fgroup"_s, u"分组:"_s},
                                             {u"faddress"_s, u"住址:"_s},
                                             {u"fpostcode"_s, u"邮编:"_s},
                                             {u"fblog"_s, u"博客:"_s},
                                             {u"fperhttp"_s, u"网址:"_s}});
    addPage(u"工作信息"_s, {{u"fcompany"_s, u"公司:"_s},
                            {u"fdepartment"_s, u"部门:"_s},
                            {u"fduty"_s, u"职位:"_s},
                            {u"fofficephone"_s, u"电话:"_s},
                            {u"fofficefax"_s, u"传真:"_s},
                            {u"fcompanyaddress"_s, u"地址:"_s},
                            {u"fhttp"_s, u"网址:"_s}});
    addPage(u"私人信息"_s, {{u"fpeiou"_s, u"配偶:"_s},
                            {u"fchengyuan"_s, u"成员:"_s},
                            {u"fbirthday"_s, u"生日:"_s},
                            {u"fmemory"_s, u"纪念日:"_s},
                            {u"ffirstdate"_s, u"初次相识日:"_s},
                            {u"femail"_s, u"邮件:"_s},
                            {u"fqq"_s, u"ＱＱ:"_s},
                            {u"fmsn"_s, u"MSN:"_s},
                            {u"faihao"_s, u"爱好:"_s},
                            {u"ftechang"_s, u"特长:"_s}});
    // The notes page is built by hand, not by addPage, because it holds one multi-line editor. It
    // still goes into m_fields under fmemo and gets the event filter, so that eventFilter can
    // handle Ctrl+Enter and Enter in it.
    auto *memoPage = new QWidget(m_pages);
    auto *memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(new QLabel(u"注释 (回车:Ctrl+Enter)"_s, memoPage));
    memoLayout->addWidget(m_memo);
    m_memo->installEventFilter(this);
    m_fields.insert(u"fmemo"_s, m_memo);
    m_pages->addTab(memoPage, u"  注    释  "_s);

    // The photo beside the basic page's fields.
    m_photo->setFixedSize(140, 120);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);
    auto *addPhotoButton = new QPushButton(u"添加照片(&A)"_s, basic);
    auto *clearPhotoButton = new QPushButton(u"清除照片(&R)"_s, basic);
    auto *photoColumn = new QVBoxLayout;
    photoColumn->addWidget(m_photo);
    photoColumn->addWidget(addPhotoButton);
    photoColumn->addWidget(clearPhotoButton);
    photoColumn->addStretch();
    // The cast holds because addPage always gives a page a QHBoxLayout. The photo column therefore
    // sits to the right of the field grid, and the grid takes the stretch.
    static_cast<QHBoxLayout *>(basic->layout())->addLayout(photoColumn);
    connect(addPhotoButton, &QPushButton::clicked, this, &TfrmModLinker::addPhoto);
    connect(clearPhotoButton, &QPushButton::clicked, this, &TfrmModLinker::clearPhoto);

    // addPage made fsex a QComboBox, so the cast is not null. Index -1 leaves a new member with
    // neither entry chosen.
    auto *sex = qobject_cast<QComboBox *>(m_fields.value(u"fsex"_s));
    sex->addItems({u"男"_s, u"女"_s});
    sex->setCurrentIndex(-1);
    m_fields.value(u"fname"_s)->setStyleSheet(u"background: #fff6c0;"_s);

    auto *buttons = new QDialogButtonBox(this);
    // With auto-default off, neither button becomes the default when it has focus, so Enter does
    // not press Save or Cancel through it.
    buttons->addButton(u"保存(&S)"_s, QDialogButtonBox::AcceptRole)->setAutoDefault(false);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmModLinker::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmModLinker::reject);
    // The platform Save key goes through accept() too, so it validates and saves just like the
    // button.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &TfrmModLinker::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);
    SetReadingTabOrder(this);
}

// A page of labelled fields in two columns; "性别" is a drop-down that also takes typed text.
QWidget *TfrmModLinker::addPage(const QString &title, const QList<std::pair<QString, QString>> &fields)
{
    auto *page = new QWidget(m_pages);
    auto *grid = new QGridLayout;
    for (int i = 0; i < fields.size(); ++i) {
        const auto &[name, label] = fields.at(i);
        QWidget *editor = nullptr;
        // The sex field is editable, so a value outside its two entries can still be typed or
        // shown.
        if (name == u"fsex") {
            auto *combo = new QComboBox(page);
            combo->setEditable(true);
            editor = combo;
        } else {
            editor = new QLineEdit(page);
        }
        // Every editor is filtered by this dialog, so eventFilter can turn Enter into a move to
        // the next field.
        editor->installEventFilter(this);
        m_fields.insert(name, editor);
        auto *caption = new QLabel(label, page);
        caption->setBuddy(editor);
        // Example: the fifth field (i = 4) goes to grid row 2, with its caption in column 0 and
        // its editor in column 1; the sixth (i = 5) takes columns 2 and 3 of the same row.
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(editor, i / 2, (i % 2) * 2 + 1);
    }
    // An empty stretching row below the last one keeps the fields packed at the top of the page.
    grid->setRowStretch(grid->rowCount(), 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(grid, 1);
    m_pages->addTab(page, title);
    return page;
}

void TfrmModLinker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens only on the first show, so showing the dialog again after a hide does not
    // overwrite what the user typed.
    if (m_shown)
        return;
    m_shown = true;
    // A zero id is a new member, so the fields stay empty. A failed load is reported, but the
    // dialog still opens.
    if (l_ItemID != 0) {
        try {
            setMember(LoadStaffMember(m_ctx.db(), l_ItemID));
            showPhoto();
        } catch (const DatabaseError &error) {
            m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        }
    }
    // The baseline is read back from the widgets, not taken from the record, so it is trimmed the
    // same way member() trims; reject() then sees no change until the user edits something.
    m_loaded = member();
    m_pages->setCurrentIndex(0);
    m_fields.value(u"fname"_s)->setFocus();
}

bool TfrmModLinker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter is tested first, only in the notes, and inserts a line break. Plain Enter in
        // any filtered editor, the notes included, moves focus on and is swallowed, so the editor
        // itself never receives it.
        if (enter && watched == m_memo && key->modifiers() & Qt::ControlModifier) {
            m_memo->insertPlainText(u"\n"_s);
            return true;
        }
        if (enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

StaffMember TfrmModLinker::member() const
{
    StaffMember result;
    // Every value is trimmed, so a name typed with trailing spaces compares equal to the same name
    // without them in reject().
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        result.insert(it.key(), textOf(it.value()).trimmed());
    return result;
}

void TfrmModLinker::setMember(const StaffMember &member)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        setTextOf(it.value(), member.value(it.key()));
}

bool TfrmModLinker::save()
{
    const StaffMember values = member();
    // On a validation problem, the message is shown and then the first page and the name field get
    // focus; nothing is written.
    if (const QString problem = StaffMemberProblem(values); !problem.isEmpty()) {
        m_ctx.dialogs->message(this, problem, Dialogs::Icon::Error);
        m_pages->setCurrentIndex(0);
        m_fields.value(u"fname"_s)->setFocus();
        return false;
    }
    try {
        // The save date comes from the context's clock when one is set, otherwise from the system
        // date, formatted as yyyy-MM-dd.
        const QString today = m_ctx.clock ? m_ctx.clock->today().toString(u"yyyy-MM-dd"_s)
                                          : QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // The returned id replaces l_ItemID, so once it is nonzero the photo buttons no longer ask
        // for a save first.
        l_ItemID = SaveStaffMember(m_ctx.db(), l_ItemID, l_ParentID, values, today);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return false;
    }
    // After a successful save, reject() no longer counts these values as unsaved changes.
    m_loaded = values;
    return true;
}

void TfrmModLinker::accept()
{
    if (save())
        QDialog::accept();
}

void TfrmModLinker::reject()
{
    // Closing asks only when the trimmed fields differ from m_loaded. Answering yes and then
    // failing to save keeps the dialog open; answering no closes without saving.
    if (member() != m_loaded && m_ctx.dialogs->question(this, u"员工资料已经修改，是否保存？"_s) && !save())
        return;
    QDialog::reject();
}

void TfrmModLinker::addPhoto()
{
    // The photo is stored against a database id, and a new, unsaved member has none yet.
    if (l_ItemID == 0) {
        m_ctx.dialogs->message(this, u"必须在编辑状态下才能添加照片，请先保存！"_s);
        return;
    }
    const QString file = m_ctx.dialogs->openFile(
        this, u"添加照片"_s, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        u"JPG格式 (*.jpg *.JPG *.jpeg)"_s);
    if (file.isEmpty())
        return;
    // The whole file is read into memory and handed to SetStaffPhoto in one piece.
    QFile photo(file);
    if (!photo.open(QIODevice::ReadOnly)) {
        m_ctx.dialogs->message(this, u"无法读取照片文件。"_s, Dialogs::Icon::Warning);
        return;
    }
    try {
        SetStaffPhoto(m_ctx.db(), l_ItemID, photo.readAll());
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The label is redrawn even after a failed store, so it shows whatever the database now holds.
    showPhoto();
}

void TfrmModLinker::clearPhoto()
{
    if (l_ItemID == 0) {
        m_ctx.dialogs->message(this, u"必须在编辑状态下才能清除照片，请先保存！"_s);
        return;
    }
    try {
        // Clearing stores an empty byte array for the member.
        SetStaffPhoto(m_ctx.db(), l_ItemID, {});
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    showPhoto();
}

void TfrmModLinker::showPhoto()
{
    // A failed fetch, or data that is not an image, leaves the pixmap null, and the label then
    // falls back to the 140*120 text.
    QPixmap picture;
    try {
        picture.loadFromData(StaffPhoto(m_ctx.db(), l_ItemID));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    if (picture.isNull())
        m_photo->setText(u"140*120"_s);
    else
        m_photo->setPixmap(picture.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
