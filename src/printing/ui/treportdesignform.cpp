#include "treportdesignform.h"

#include "billing/billflow.h"
#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatejson.h"
#include "printing/ui/reportpreviewdialog.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kGridStep = 1.0; // mm: where dragged items land
constexpr double kFineStep = 0.1; // mm: Ctrl + arrow key
constexpr double kDefaultPointSize = 10;
constexpr int kDesignRows = 3; // rows shown of a line table that takes as many as fit
constexpr int kNudgeMergeKey = 1;
constexpr double kPreviewDpi = 60;
const QString kFieldMime = u"application/x-merido-print-field"_s;

enum class Role
{
    Item,
    Column
};

// The field list: drags carry the field's name.
class FieldList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        auto *data = new QMimeData;
        if (!items.isEmpty())
            data->setData(kFieldMime, items.front()->text().toUtf8());
        return data;
    }
};

QFont itemFont(const ReportFont &font, const ReportTemplate &report)
{
    QFont resolved;
    const QString family = !font.family.isEmpty() ? font.family : report.font.family;
    if (!family.isEmpty())
        resolved.setFamilies({family});
    resolved.setBold(font.bold);
    resolved.setItalic(font.italic);
    resolved.setUnderline(font.underline);
    return resolved;
}

double itemPointSize(const ReportFont &font, const ReportTemplate &report)
{
    return font.size > 0 ? font.size : report.font.size > 0 ? report.font.size : kDefaultPointSize;
}

// Text in a box of millimetres, its font true to its points at any zoom.
void drawText(QPainter *painter, const QRectF &box, const QString &text, QFont font, double pointSize,
              int flags)
{
    painter->save();
    painter->scale(0.1, 0.1);
    font.setPixelSize(std::max(1, qRound(pointSize * 25.4 / 72 * 10)));
    painter->setFont(font);
    painter->drawText(QRectF(box.topLeft() * 10, box.size() * 10), flags, text);
    painter->restore();
}

QPen hairline(const QColor &color, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, 0, style);
    pen.setCosmetic(true);
    return pen;
}

// An item of a band or a column of the line table on the page.
class DesignItem : public QGraphicsRectItem
{
public:
    DesignItem(Role role, int index, const QRectF &rectMm)
        : QGraphicsRectItem(0, 0, rectMm.width(), rectMm.height())
    {
        m_role = role;
        m_index = index;
        setPos(rectMm.topLeft());
        m_origin = rectMm.topLeft();
        setFlag(ItemIsSelectable);
        setFlag(ItemIsMovable, role == Role::Item);
        setPen(hairline(QColor(150, 150, 220), Qt::DashLine));
    }

    Role m_role;
    int m_index;
    ItemRef m_ref;
    QPointF m_origin;
    std::function<void(QPainter *)> m_draw;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (m_draw)
            m_draw(painter);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(option->state & QStyle::State_Selected ? hairline(Qt::red) : pen());
        painter->drawRect(rect());
    }
};

QString itemLabel(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItem::Kind::Text:
        return item.text;
    case ReportItem::Kind::Field:
        return u"[%1]"_s.arg(item.field);
    case ReportItem::Kind::Picture:
        return item.name.compare(u"LOGOIMAGE"_s, Qt::CaseInsensitive) == 0 ? u"公司标志"_s : item.file;
    default:
        return {};
    }
}

QDoubleSpinBox *mmBox(double maximum, const QString &name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(0, maximum);
    box->setSuffix(u" mm"_s);
    box->setKeyboardTracking(false);
    return box;
}

QComboBox *patternBox(const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems({QString(), u"数量精度"_s, u"单价精度"_s, u"金额精度"_s, u"重量精度"_s, u"#0"_s, u"#0.00"_s,
                   u"#,##0.00"_s});
    return box;
}

QComboBox *alignBox(const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems({u"左对齐"_s, u"居中"_s, u"右对齐"_s});
    return box;
}

int alignIndex(Qt::Alignment align)
{
    return align & Qt::AlignHCenter ? 1 : align & Qt::AlignRight ? 2 : 0;
}

Qt::Alignment withHorizontal(Qt::Alignment align, int index)
{
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return (align & ~Qt::AlignHorizontal_Mask) | horizontal[std::clamp(index, 0, 2)];
}

void setComboText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

} // namespace

DesignView::DesignView(TReportDesignForm &form, QGraphicsScene *scene) : QGraphicsView(scene), m_form(form)
{
    setObjectName(u"designView"_s);
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QColor(128, 128, 128));
    setFocusPolicy(Qt::StrongFocus);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    const double step = event->modifiers() & Qt::ControlModifier ? kFineStep : kGridStep;
    switch (event->key()) {
    case Qt::Key_Left:
        m_form.nudge({-step, 0});
        return;
    case Qt::Key_Right:
        m_form.nudge({step, 0});
        return;
    case Qt::Key_Up:
        m_form.nudge({0, -step});
        return;
    case Qt::Key_Down:
        m_form.nudge({0, step});
        return;
    case Qt::Key_Delete:
        m_form.deleteSelection();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DesignView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    for (QGraphicsItem *selected : scene()->selectedItems()) {
        auto *item = static_cast<DesignItem *>(selected);
        if (item->m_role == Role::Item && item->pos() != item->m_origin) {
            m_form.commitMove(item->pos() - item->m_origin);
            return;
        }
    }
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(kFieldMime))
        event->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(kFieldMime))
        event->acceptProposedAction();
}

void DesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(kFieldMime))
        return;
    m_form.dropField(QString::fromUtf8(event->mimeData()->data(kFieldMime)),
                     mapToScene(event->position().toPoint()));
    event->acceptProposedAction();
}

TReportDesignForm::TReportDesignForm(AppContext &context, const QString &templateName,
                                     const QString &filePath, PrintOption option, QWidget *parent)
    : QDialog(parent), m_context(context), m_templateName(templateName), m_filePath(filePath),
      m_option(option)
{
    setWindowTitle(u"模板设计"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_document = new TemplateDocument(ReportTemplate(), this);
    m_scene = new QGraphicsScene(this);
    m_view = new DesignView(*this, m_scene);

    auto *layout = new QVBoxLayout(this);
    buildToolBar(layout);

    auto *splitter = new QSplitter(this);
    m_fields = new FieldList(splitter);
    m_fields->setObjectName(u"fields"_s);
    m_fields->setDragEnabled(true);
    m_fields->setToolTip(u"把字段拖到页面上：拖到表格处增加一列，拖到其他区域增加一个字段框"_s);
    splitter->addWidget(m_fields);
    splitter->addWidget(m_view);
    auto *right = new QSplitter(Qt::Vertical, splitter);
    right->addWidget(buildProperties());
    auto *previewArea = new QScrollArea(right);
    m_preview = new QLabel;
    m_preview->setObjectName(u"preview"_s);
    previewArea->setWidget(m_preview);
    previewArea->setWidgetResizable(false);
    right->addWidget(previewArea);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 800, 300});
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(u"保存模板"_s, this);
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TReportDesignForm::save);
    auto *saveClose = new QPushButton(u"保存并关闭"_s, this);
    saveClose->setDefault(true);
    connect(saveClose, &QPushButton::clicked, this, &TReportDesignForm::saveAndClose);
    buttons->addWidget(save);
    buttons->addWidget(saveClose);
    layout->addLayout(buttons);

    connect(m_document, &TemplateDocument::changed, this, [this] {
        rebuildScene();
        fillProperties();
        updatePreview();
    });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_rebuilding)
            syncSelectionFromScene();
    });
    resize(1280, 720);
}

TReportDesignForm::~TReportDesignForm()
{
    // The scene outlives this object's members; its items' removal must not reach them.
    disconnect(m_scene, nullptr, this, nullptr);
}

void TReportDesignForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_pages->isAncestorOf(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TReportDesignForm::buildToolBar(QVBoxLayout *layout)
{
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto add = [this, bar](const QString &text, const QKeySequence &keys, auto slot) {
        QAction *action = bar->addAction(text);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(u"文本"_s, {}, [this] { addItem(ReportItem::Kind::Text); });
    add(u"字段"_s, {}, [this] { addItem(ReportItem::Kind::Field); });
    add(u"图片"_s, {}, [this] { addItem(ReportItem::Kind::Picture); });
    add(u"直线"_s, {}, [this] { addItem(ReportItem::Kind::Line); });
    add(u"矩形"_s, {}, [this] { addItem(ReportItem::Kind::Rect); });
    add(u"删除"_s, {}, [this] { deleteSelection(); });
    bar->addSeparator();
    add(u"左对齐"_s, {}, [this] { align(TemplateEdits::Edge::Left); });
    add(u"右对齐"_s, {}, [this] { align(TemplateEdits::Edge::Right); });
    add(u"顶端对齐"_s, {}, [this] { align(TemplateEdits::Edge::Top); });
    add(u"底端对齐"_s, {}, [this] { align(TemplateEdits::Edge::Bottom); });
    add(u"水平居中"_s, {}, [this] { align(TemplateEdits::Edge::HorizontalCentre); });
    add(u"同宽高"_s, {}, [this] { makeSameSize(); });
    bar->addSeparator();
    QAction *undo = m_document->undoStack()->createUndoAction(this, u"撤销"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, u"重做"_s);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(u"Ctrl+Y"_s)))
        redoKeys << QKeySequence(u"Ctrl+Y"_s);
    redo->setShortcuts(redoKeys);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    add(u"放大"_s, QKeySequence::ZoomIn, [this] { setZoom(m_zoom * 1.25); });
    add(u"缩小"_s, QKeySequence::ZoomOut, [this] { setZoom(m_zoom / 1.25); });
    add(u"预览"_s, QKeySequence(u"F7"_s), [this] {
        const PreparedReport report = preview();
        ReportPreviewDialog dialog(report, *m_context.dialogs, this);
        dialog.exec();
    });
    add(u"保存"_s, QKeySequence::Save, [this] { save(); });
}

QWidget *TReportDesignForm::buildProperties()
{
    m_pages = new QStackedWidget;

    auto *itemPage = new QWidget;
    auto *form = new QFormLayout(itemPage);
    m_x = mmBox(2000, u"x"_s);
    m_y = mmBox(2000, u"y"_s);
    m_width = mmBox(2000, u"width"_s);
    m_height = mmBox(2000, u"height"_s);
    m_width->setMinimum(-2000); // a line may run left or up
    m_height->setMinimum(-2000);
    m_text = new QLineEdit;
    m_text->setObjectName(u"text"_s);
    m_field = new QComboBox;
    m_field->setObjectName(u"field"_s);
    m_field->setEditable(true);
    m_pattern = patternBox(u"pattern"_s);
    m_family = new QFontComboBox;
    m_family->setObjectName(u"fontFamily"_s);
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setObjectName(u"fontSize"_s);
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_fontSize->setSingleStep(0.5);
    m_fontSize->setKeyboardTracking(false);
    m_bold = new QCheckBox(u"粗体"_s);
    m_italic = new QCheckBox(u"斜体"_s);
    m_underline = new QCheckBox(u"下划线"_s);
    m_align = alignBox(u"align"_s);
    m_frame = new QCheckBox(u"边框"_s);
    m_lineWidth = mmBox(10, u"lineWidth"_s);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.05);
    m_wordWrap = new QCheckBox(u"自动换行"_s);
    m_shrink = new QCheckBox(u"缩小字体填充"_s);
    m_visible = new QCheckBox(u"打印"_s);
    auto *fontStyle = new QHBoxLayout;
    for (QCheckBox *box : {m_bold, m_italic, m_underline})
        fontStyle->addWidget(box);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *box : {m_wordWrap, m_shrink, m_visible})
        flags->addWidget(box);
    form->addRow(u"左(X)"_s, m_x);
    form->addRow(u"上(Y)"_s, m_y);
    form->addRow(u"宽"_s, m_width);
    form->addRow(u"高"_s, m_height);
    form->addRow(u"文字"_s, m_text);
    form->addRow(u"字段"_s, m_field);
    form->addRow(u"格式"_s, m_pattern);
    form->addRow(u"字体"_s, m_family);
    form->addRow(u"字号"_s, m_fontSize);
    form->addRow(fontStyle);
    form->addRow(u"对齐"_s, m_align);
    form->addRow(m_frame);
    form->addRow(u"线宽"_s, m_lineWidth);
    form->addRow(flags);
    for (QDoubleSpinBox *box : {m_x, m_y, m_width, m_height, m_fontSize, m_lineWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyItemProperties);
    connect(m_text, &QLineEdit::editingFinished, this, &TReportDesignForm::applyItemProperties);
    for (QComboBox *box : {m_field, m_pattern, m_align})
        connect(box, &QComboBox::currentTextChanged, this, &TReportDesignForm::applyItemProperties);
    connect(m_family, &QFontComboBox::currentFontChanged, this, &TReportDesignForm::applyItemProperties);
    for (QCheckBox *box : {m_bold, m_italic, m_underline, m_frame, m_wordWrap, m_shrink, m_visible})
        connect(box, &QCheckBox::toggled, this, &TReportDesignForm::applyItemProperties);

    auto *columnPage = new QWidget;
    auto *columnForm = new QFormLayout(columnPage);
    m_caption = new QLineEdit;
    m_caption->setObjectName(u"caption"_s);
    m_columnField = new QComboBox;
    m_columnField->setObjectName(u"columnField"_s);
    m_columnField->setEditable(true);
    m_columnWidth = mmBox(1000, u"columnWidth"_s);
    m_columnAlign = alignBox(u"columnAlign"_s);
    m_columnPattern = patternBox(u"columnPattern"_s);
    m_sum = new QCheckBox(u"合计"_s);
    m_unitField = new QComboBox;
    m_unitField->setObjectName(u"unitField"_s);
    m_unitField->setEditable(true);
    m_unitField->setToolTip(u"只在各行单位相同时合计数量"_s);
    columnForm->addRow(u"标题"_s, m_caption);
    columnForm->addRow(u"字段"_s, m_columnField);
    columnForm->addRow(u"列宽"_s, m_columnWidth);
    columnForm->addRow(u"对齐"_s, m_columnAlign);
    columnForm->addRow(u"格式"_s, m_columnPattern);
    columnForm->addRow(m_sum);
    columnForm->addRow(u"单位列"_s, m_unitField);
    connect(m_caption, &QLineEdit::editingFinished, this, &TReportDesignForm::applyColumnProperties);
    connect(m_columnWidth, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyColumnProperties);
    for (QComboBox *box : {m_columnField, m_columnAlign, m_columnPattern, m_unitField})
        connect(box, &QComboBox::currentTextChanged, this, &TReportDesignForm::applyColumnProperties);
    connect(m_sum, &QCheckBox::toggled, this, &TReportDesignForm::applyColumnProperties);

    auto *pagePage = new QWidget;
    auto *pageForm = new QFormLayout(pagePage);
    m_paperWidth = mmBox(2000, u"paperWidth"_s);
    m_paperHeight = mmBox(2000, u"paperHeight"_s);
    m_rowsPerPage = new QSpinBox;
    m_rowsPerPage->setObjectName(u"rowsPerPage"_s);
    m_rowsPerPage->setRange(0, 200);
    m_rowsPerPage->setSpecialValueText(u"自动"_s);
    m_rowsPerPage->setKeyboardTracking(false);
    m_rowHeight = mmBox(100, u"rowHeight"_s);
    m_fillBlankRows = new QCheckBox(u"空行补足（套打）"_s);
    m_fillBlankRows->setObjectName(u"fillBlankRows"_s);
    pageForm->addRow(u"纸宽"_s, m_paperWidth);
    pageForm->addRow(u"纸高"_s, m_paperHeight);
    pageForm->addRow(u"每页行数"_s, m_rowsPerPage);
    pageForm->addRow(u"行高"_s, m_rowHeight);
    pageForm->addRow(m_fillBlankRows);
    for (BandKind band :
         {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter}) {
        QDoubleSpinBox *&box = m_bandHeights[int(band)];
        box = mmBox(2000, u"bandHeight%1"_s.arg(int(band)));
        pageForm->addRow(BandCaption(band) + u"高"_s, box);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    }
    for (QDoubleSpinBox *box : {m_paperWidth, m_paperHeight, m_rowHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    connect(m_rowsPerPage, &QSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    connect(m_fillBlankRows, &QCheckBox::toggled, this, &TReportDesignForm::applyPageProperties);

    m_pages->addWidget(pagePage);
    m_pages->addWidget(itemPage);
    m_pages->addWidget(columnPage);
    return m_pages;
}

bool TReportDesignForm::load()
{
    QString error;
    std::optional<ReportTemplate> report = LoadTemplateFile(m_filePath, &error);
    if (!report) {
        m_context.dialogs->message(this, u"打印模板【%1】无法读取：%2"_s.arg(m_templateName, error),
                                   Dialogs::Icon::Error);
        return false;
    }
    loadFields();
    m_document->reset(std::move(*report));
    loadPreviewData();
    updatePreview();
    setZoom(1.0);
    return true;
}

void TReportDesignForm::loadFields()
{
    QStringList fields;
    try {
        // The columns of the chosen print option's query: its print texts and its view's columns.
        fields = ReadPrintRows(m_context.db(), BillPrintQuery(m_context.db(), 0, m_option)).columns;
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    m_fields->clear();
    m_fields->addItems(fields);
    for (QComboBox *box : {m_field, m_columnField, m_unitField}) {
        box->clear();
        box->addItem(QString());
        box->addItems(fields);
    }
}

void TReportDesignForm::loadPreviewData()
{
    try {
        ReportJob job = MakeReportJob(m_context, m_templateName, m_document->report());
        // The newest sale bill fills the preview.
        if (const std::optional<qint64> newest = GetPreNextBill(m_context.db(), 0, BillStep::Previous)) {
            job.report.detail = job.report.detail.value_or(DetailGrid()); // the rows, whatever is designed
            BindBill(m_context.db(), job, *newest, m_option);
        }
        m_previewData = std::move(job.data);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

PreparedReport TReportDesignForm::preview() const
{
    return PrepareReport(m_document->report(), m_previewData);
}

void TReportDesignForm::updatePreview()
{
    const PreparedReport report = preview();
    m_preview->setPixmap(QPixmap::fromImage(RenderReportPage(report, 0, kPreviewDpi)));
    m_preview->adjustSize();
}

std::vector<TReportDesignForm::BandArea> TReportDesignForm::bandAreas() const
{
    const ReportTemplate &report = m_document->report();
    const PageSetup &page = report.page;
    const double width = page.pageWidth() - page.marginLeft - page.marginRight;
    double top = page.marginTop;
    std::vector<BandArea> areas;
    auto add = [&](std::optional<BandKind> band, double height) {
        areas.push_back({band, QRectF(page.marginLeft, top, width, height)});
        top += height;
    };
    add(BandKind::PageHeader, report.pageHeader.height);
    add(BandKind::ReportHeader, report.reportHeader.height);
    if (report.detail) {
        const DetailGrid &grid = *report.detail;
        const int rows = (grid.rowsPerPage > 0 ? grid.rowsPerPage : kDesignRows) + (grid.pageSum ? 1 : 0) +
                         (grid.reportSum ? 1 : 0);
        add(std::nullopt, grid.headerHeight + rows * grid.rowHeight);
    }
    add(BandKind::ReportFooter, report.reportFooter.height);
    areas.push_back({BandKind::PageFooter,
                     QRectF(page.marginLeft, page.pageHeight() - page.marginBottom - report.pageFooter.height,
                            width, report.pageFooter.height)});
    return areas;
}

void TReportDesignForm::rebuildScene()
{
    m_rebuilding = true;
    m_scene->clear();
    const ReportTemplate &report = m_document->report();
    const PageSetup &page = report.page;
    m_scene->setSceneRect(-10, -10, page.pageWidth() + 20, page.pageHeight() + 20);
    auto *paper = m_scene->addRect(0, 0, page.pageWidth(), page.pageHeight(), hairline(Qt::black), Qt::white);
    paper->setZValue(-3);

    for (const BandArea &area : bandAreas()) {
        auto *strip = m_scene->addRect(area.rect, hairline(QColor(200, 200, 200), Qt::DotLine),
                                       area.band ? QColor(250, 250, 235) : QColor(235, 245, 250));
        strip->setZValue(-2);
        auto *label = m_scene->addSimpleText(area.band ? BandCaption(*area.band) : u"表格"_s);
        label->setBrush(QColor(160, 160, 160));
        label->setScale(0.25);
        label->setPos(area.rect.right() + 1, area.rect.top());
        if (!area.band) {
            const DetailGrid &grid = *report.detail;
            double x = area.rect.left() + grid.x;
            for (int c = 0; c < int(grid.columns.size()); ++c) {
                const DetailColumn column = grid.columns[std::size_t(c)];
                auto *item = new DesignItem(Role::Column, c,
                                            QRectF(x, area.rect.top(), column.width, area.rect.height()));
                const QFont font = itemFont(grid.font, report);
                const double size = itemPointSize(grid.font, report);
                item->m_draw = [column, grid, font, size](QPainter *painter) {
                    painter->setPen(hairline(Qt::black));
                    const double bottom =
                        grid.headerHeight +
                        (grid.rowsPerPage > 0 ? grid.rowsPerPage : kDesignRows) * grid.rowHeight;
                    for (double y = 0; y <= bottom + 1e-6;
                         y = y == 0 ? grid.headerHeight : y + grid.rowHeight)
                        painter->drawLine(QPointF(0, y), QPointF(column.width, y));
                    painter->drawLine(QPointF(column.width, 0), QPointF(column.width, bottom));
                    drawText(painter, QRectF(0, 0, column.width, grid.headerHeight), column.caption, font,
                             size, Qt::AlignCenter);
                    drawText(painter, QRectF(1, grid.headerHeight, column.width - 2, grid.rowHeight),
                             u"[%1]"_s.arg(column.field), font, size, int(column.align) | Qt::AlignVCenter);
                };
                m_scene->addItem(item);
                item->setSelected(m_selectedColumn == c);
                x += column.width;
            }
            continue;
        }
        const ReportBand &band = BandOf(report, *area.band);
        for (int i = 0; i < int(band.items.size()); ++i) {
            const ReportItem itemValue = band.items[std::size_t(i)];
            const bool line = itemValue.kind == ReportItem::Kind::Line;
            QRectF box(area.rect.topLeft() + QPointF(itemValue.x, itemValue.y),
                       QSizeF(itemValue.width, itemValue.height));
            if (line)
                box = box.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
            auto *item = new DesignItem(Role::Item, i, box);
            item->m_ref = {*area.band, i};
            const QFont font = itemFont(itemValue.font, report);
            const double size = itemPointSize(itemValue.font, report);
            const QPointF lineStart = QPointF(itemValue.x, itemValue.y) + area.rect.topLeft() - box.topLeft();
            item->m_draw = [itemValue, font, size, lineStart](QPainter *painter) {
                painter->setOpacity(itemValue.visible ? 1.0 : 0.4);
                painter->setPen(hairline(Qt::black));
                const QRectF rect(0, 0, itemValue.width, itemValue.height);
                switch (itemValue.kind) {
                case ReportItem::Kind::Line:
                    painter->drawLine(lineStart, lineStart + QPointF(itemValue.width, itemValue.height));
                    break;
                case ReportItem::Kind::Rect:
                    painter->drawRect(rect);
                    break;
                default:
                    if (itemValue.frame)
                        painter->drawRect(rect);
                    drawText(painter, rect, itemLabel(itemValue), font, size,
                             int(itemValue.align) | (itemValue.wordWrap ? Qt::TextWordWrap : 0));
                }
            };
            m_scene->addItem(item);
            item->setSelected(m_selectedItems.contains(item->m_ref));
        }
    }
    m_rebuilding = false;
}

void TReportDesignForm::syncSelectionFromScene()
{
    m_selectedItems.clear();
    m_selectedColumn = -1;
    for (QGraphicsItem *selected : m_scene->selectedItems()) {
        auto *item = static_cast<DesignItem *>(selected);
        if (item->m_role == Role::Item)
            m_selectedItems << item->m_ref;
        else
            m_selectedColumn = item->m_index;
    }
    if (m_selectedColumn >= 0 && !m_selectedItems.isEmpty())
        m_selectedColumn = -1;
    fillProperties();
}

void TReportDesignForm::selectItems(const QList<ItemRef> &items)
{
    m_selectedItems = items;
    m_selectedColumn = -1;
    rebuildScene();
    fillProperties();
}

void TReportDesignForm::selectColumn(int column)
{
    m_selectedItems.clear();
    m_selectedColumn = column;
    rebuildScene();
    fillProperties();
}

void TReportDesignForm::fillProperties()
{
    m_filling = true;
    const ReportTemplate &report = m_document->report();
    const bool oneItem = m_selectedItems.size() == 1;
    const bool column =
        m_selectedColumn >= 0 && report.detail && m_selectedColumn < int(report.detail->columns.size());
    if (oneItem) {
        const ReportItem &item =
            BandOf(report, m_selectedItems[0].band).items.at(std::size_t(m_selectedItems[0].index));
        m_x->setValue(item.x);
        m_y->setValue(item.y);
        m_width->setValue(item.width);
        m_height->setValue(item.height);
        m_text->setText(item.text);
        setComboText(m_field, item.field);
        setComboText(m_pattern, item.pattern);
        m_family->setCurrentFont(QFont(itemFont(item.font, report).family()));
        m_fontSize->setValue(itemPointSize(item.font, report));
        m_bold->setChecked(item.font.bold);
        m_italic->setChecked(item.font.italic);
        m_underline->setChecked(item.font.underline);
        m_align->setCurrentIndex(alignIndex(item.align));
        m_frame->setChecked(item.frame);
        m_lineWidth->setValue(item.lineWidth);
        m_wordWrap->setChecked(item.wordWrap);
        m_shrink->setChecked(item.shrinkToFit);
        m_visible->setChecked(item.visible);
        m_pages->setCurrentIndex(1);
    } else if (column) {
        const DetailColumn &value = report.detail->columns[std::size_t(m_selectedColumn)];
        m_caption->setText(value.caption);
        setComboText(m_columnField, value.field);
        m_columnWidth->setValue(value.width);
        m_columnAlign->setCurrentIndex(alignIndex(value.align));
        setComboText(m_columnPattern, value.pattern);
        m_sum->setChecked(value.sum);
        setComboText(m_unitField, value.unitField);
        m_pages->setCurrentIndex(2);
    } else {
        m_paperWidth->setValue(report.page.width);
        m_paperHeight->setValue(report.page.height);
        m_rowsPerPage->setValue(report.detail ? report.detail->rowsPerPage : 0);
        m_rowHeight->setValue(report.detail ? report.detail->rowHeight : DetailGrid().rowHeight);
        m_fillBlankRows->setChecked(report.detail && report.detail->fillBlankRows);
        for (BandKind band :
             {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter})
            m_bandHeights[int(band)]->setValue(BandOf(report, band).height);
        m_pages->setCurrentIndex(0);
    }
    m_pages->setEnabled(oneItem || column || m_selectedItems.isEmpty());
    m_filling = false;
}

void TReportDesignForm::applyItemProperties()
{
    if (m_filling || m_selectedItems.size() != 1)
        return;
    const ReportTemplate &report = m_document->report();
    const ItemRef ref = m_selectedItems[0];
    const ReportItem &current = BandOf(report, ref.band).items.at(std::size_t(ref.index));
    ReportItem item = current;
    item.x = m_x->value();
    item.y = m_y->value();
    item.width = m_width->value();
    item.height = m_height->value();
    item.text = m_text->text();
    item.field = m_field->currentText();
    item.pattern = m_pattern->currentText();
    // Family and size stay inherited until the user picks another one.
    if (m_family->currentFont().family() != itemFont(current.font, report).family())
        item.font.family = m_family->currentFont().family();
    if (!qFuzzyCompare(m_fontSize->value(), itemPointSize(current.font, report)))
        item.font.size = m_fontSize->value();
    item.font.bold = m_bold->isChecked();
    item.font.italic = m_italic->isChecked();
    item.font.underline = m_underline->isChecked();
    item.align = withHorizontal(item.align, m_align->currentIndex());
    item.frame = m_frame->isChecked();
    item.lineWidth = m_lineWidth->value();
    item.wordWrap = m_wordWrap->isChecked();
    item.shrinkToFit = m_shrink->isChecked();
    item.visible = m_visible->isChecked();
    if (item == current)
        return;
    m_document->edit(u"修改属性"_s, [ref, item](ReportTemplate &edited) {
        BandOf(edited, ref.band).items.at(std::size_t(ref.index)) = item;
    });
}

void TReportDesignForm::applyColumnProperties()
{
    const ReportTemplate &report = m_document->report();
    if (m_filling || m_selectedColumn < 0 || !report.detail ||
        m_selectedColumn >= int(report.detail->columns.size()))
        return;
    const int index = m_selectedColumn;
    DetailColumn column = report.detail->columns[std::size_t(index)];
    column.caption = m_caption->text();
    column.field = m_columnField->currentText();
    column.width = m_columnWidth->value();
    column.align = withHorizontal(column.align, m_columnAlign->currentIndex());
    column.pattern = m_columnPattern->currentText();
    column.sum = m_sum->isChecked();
    column.unitField = m_unitField->currentText();
    if (column == report.detail->columns[std::size_t(index)])
        return;
    m_document->edit(u"修改列"_s, [index, column](ReportTemplate &edited) {
        edited.detail->columns[std::size_t(index)] = column;
    });
}

void TReportDesignForm::applyPageProperties()
{
    if (m_filling)
        return;
    ReportTemplate edited = m_document->report();
    edited.page.width = m_paperWidth->value();
    edited.page.height = m_paperHeight->value();
    for (BandKind band :
         {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter})
        BandOf(edited, band).height = m_bandHeights[int(band)]->value();
    if (edited.detail) {
        edited.detail->rowsPerPage = m_rowsPerPage->value();
        edited.detail->rowHeight = std::max(1.0, m_rowHeight->value());
        edited.detail->fillBlankRows = m_fillBlankRows->isChecked();
    }
    m_document->edit(u"修改页面"_s, [edited](ReportTemplate &report) { report = edited; });
}

void TReportDesignForm::dropField(const QString &field, const QPointF &pageMm)
{
    for (const BandArea &area : bandAreas()) {
        if (!area.rect.contains(pageMm))
            continue;
        if (!area.band) {
            // The column goes before the one it was dropped on.
            const DetailGrid &grid = *m_document->report().detail;
            double x = area.rect.left() + grid.x;
            int at = 0;
            while (at < int(grid.columns.size()) &&
                   pageMm.x() > x + grid.columns[std::size_t(at)].width / 2) {
                x += grid.columns[std::size_t(at)].width;
                ++at;
            }
            m_document->edit(u"增加列"_s, [field, at](ReportTemplate &report) {
                TemplateEdits::AddColumn(report, field, at);
            });
            selectColumn(at);
            return;
        }
        ReportItem item;
        item.kind = ReportItem::Kind::Field;
        item.field = field;
        item.x = TemplateEdits::Snap(pageMm.x() - area.rect.left(), kGridStep);
        item.y = TemplateEdits::Snap(pageMm.y() - area.rect.top(), kGridStep);
        item.width = 30;
        item.height = 6;
        const BandKind band = *area.band;
        ItemRef added;
        m_document->edit(u"增加字段"_s,
                         [&](ReportTemplate &report) { added = TemplateEdits::AddItem(report, band, item); });
        selectItems({added});
        return;
    }
}

void TReportDesignForm::addItem(ReportItem::Kind kind)
{
    const BandKind band = m_selectedItems.isEmpty() ? BandKind::PageHeader : m_selectedItems.front().band;
    ReportItem item;
    item.kind = kind;
    item.x = 2;
    item.y = 2;
    item.width = 30;
    item.height = kind == ReportItem::Kind::Line ? 0 : 6;
    if (kind == ReportItem::Kind::Text)
        item.text = u"文本"_s;
    if (kind == ReportItem::Kind::Field && m_fields->currentItem())
        item.field = m_fields->currentItem()->text();
    if (kind == ReportItem::Kind::Picture) {
        item.name = u"LOGOIMAGE"_s; // the company logo; another picture names its file in the gif folder
        item.width = 20;
        item.height = 15;
    }
    ItemRef added;
    m_document->edit(u"增加项目"_s,
                     [&](ReportTemplate &report) { added = TemplateEdits::AddItem(report, band, item); });
    if (kind == ReportItem::Kind::Picture)
        loadPreviewData();
    selectItems({added});
}

void TReportDesignForm::nudge(const QPointF &deltaMm)
{
    if (m_selectedItems.isEmpty())
        return;
    const QList<ItemRef> refs = m_selectedItems;
    m_document->edit(
        u"移动"_s, [&](ReportTemplate &report) { TemplateEdits::MoveItems(report, refs, deltaMm); },
        kNudgeMergeKey);
}

void TReportDesignForm::commitMove(const QPointF &deltaMm)
{
    if (m_selectedItems.isEmpty())
        return;
    const ReportItem &first =
        BandOf(m_document->report(), m_selectedItems[0].band).items.at(std::size_t(m_selectedItems[0].index));
    const QPointF snapped(TemplateEdits::Snap(first.x + deltaMm.x(), kGridStep) - first.x,
                          TemplateEdits::Snap(first.y + deltaMm.y(), kGridStep) - first.y);
    const QList<ItemRef> refs = m_selectedItems;
    m_document->edit(u"移动"_s,
                     [&](ReportTemplate &report) { TemplateEdits::MoveItems(report, refs, snapped); });
}

void TReportDesignForm::deleteSelection()
{
    if (m_selectedItems.isEmpty() && m_selectedColumn < 0)
        return;
    if (!m_context.dialogs->question(this, u"确实要删除选中的项目吗？"_s))
        return;
    const QList<ItemRef> refs = m_selectedItems;
    const int column = m_selectedColumn;
    m_selectedItems.clear();
    m_selectedColumn = -1;
    m_document->edit(u"删除"_s, [&](ReportTemplate &report) {
        TemplateEdits::RemoveItems(report, refs);
        if (column >= 0 && report.detail)
            report.detail->columns.erase(report.detail->columns.begin() + column);
    });
}

void TReportDesignForm::align(TemplateEdits::Edge edge)
{
    const QList<ItemRef> refs = m_selectedItems;
    if (refs.size() > 1)
        m_document->edit(u"对齐"_s,
                         [&](ReportTemplate &report) { TemplateEdits::AlignItems(report, refs, edge); });
}

void TReportDesignForm::makeSameSize()
{
    const QList<ItemRef> refs = m_selectedItems;
    if (refs.size() > 1)
        m_document->edit(u"同宽高"_s,
                         [&](ReportTemplate &report) { TemplateEdits::MakeSameSize(report, refs); });
}

void TReportDesignForm::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    const double dotsPerMm = logicalDpiX() / 25.4 * m_zoom;
    m_view->setTransform(QTransform::fromScale(dotsPerMm, dotsPerMm));
}

bool TReportDesignForm::save()
{
    QString error;
    if (!SaveTemplateFile(m_document->report(), m_filePath, &error)) {
        qWarning("template %s: %s", qPrintable(m_filePath), qPrintable(error));
        m_context.dialogs->message(this, u"打印模板【"_s + m_templateName + u"】保存失败！！！"_s,
                                   Dialogs::Icon::Warning);
        return false;
    }
    m_document->markSaved();
    return true;
}

void TReportDesignForm::saveAndClose()
{
    if (save())
        accept();
}

void TReportDesignForm::reject()
{
    if (m_document->isModified() && m_context.dialogs->question(this, u"模板已修改，是否保存？"_s) && !save())
        return;
    QDialog::reject();
}
