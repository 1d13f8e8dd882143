/*
 * Builds and runs the template designer window: a toolbar of item, alignment, undo and zoom
 * actions sits above a field list, the page view, and a right column that holds a scrolling
 * property panel over a rendered preview. The TemplateDocument holds every edit. Its changed
 * signal rebuilds the scene, refills the properties and re-renders the preview, in that order.
 * load() must run after construction. It reads the template file, resets the document and fetches
 * the newest bill's data for the preview. Saving writes the file and marks the document saved, and
 * closing with unsaved changes asks first.
 */
#include "treportdesignform.h"

#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatejson.h"
#include "printing/ui/reportpreviewdialog.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/mnemonics.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- The window: its parts, loading, the preview and saving ----

namespace {

// At 60 dots per inch, a page 210 mm wide renders about 496 pixels wide (210 / 25.4 × 60).
constexpr double kPreviewDpi = 60;

} // namespace

TReportDesignForm::TReportDesignForm(AppContext &context, const PrintedBills &bills,
                                     const QString &templateName, const QString &filePath, PrintOption option,
                                     QWidget *parent)
    : QDialog(parent), m_context(context), m_bills(bills), m_templateName(templateName), m_filePath(filePath),
      m_option(option)
{
    setWindowTitle(u"模板设计"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The document starts from an empty template; load() replaces it through reset() with what the
    // file holds.
    m_document = new TemplateDocument(ReportTemplate(), this);
    m_scene = new QGraphicsScene(this);
    m_view = new DesignView(*this, m_scene);

    auto *layout = new QVBoxLayout(this);
    buildToolBar(layout);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(buildFieldList());
    splitter->addWidget(m_view);
    // The property panel scrolls where the screen is low, so that the preview below it keeps a share
    // of the height in which the bill can be read.
    auto *right = new QSplitter(Qt::Vertical, splitter);
    auto *propertyArea = new QScrollArea(right);
    propertyArea->setObjectName(u"properties"_s);
    propertyArea->setWidget(buildProperties());
    propertyArea->setWidgetResizable(true);
    propertyArea->setFrameShape(QFrame::NoFrame);
    propertyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // m_pages is only set inside buildProperties() on the line above, so this line must stay after
    // it. The width is the widest property page plus a vertical scroll bar, so nothing is clipped
    // sideways once that bar appears.
    propertyArea->setMinimumWidth(m_pages->minimumSizeHint().width() +
                                  propertyArea->verticalScrollBar()->sizeHint().width());
    right->addWidget(propertyArea);
    auto *previewArea = new QScrollArea(right);
    m_preview = new QLabel;
    m_preview->setObjectName(u"preview"_s);
    previewArea->setWidget(m_preview);
    // The label keeps the size of its pixmap (adjustSize in updatePreview), so the area scrolls
    // over the page instead of squeezing it.
    previewArea->setWidgetResizable(false);
    right->addWidget(previewArea);
    right->setChildrenCollapsible(false);
    // Extra height is shared 3:2, so the property panel takes three fifths of it;
    // setChildrenCollapsible(false) keeps either pane from being dragged to nothing.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    right->setSizes({300, 200});
    splitter->addWidget(right);
    // Only the view (index 1) takes extra width; the field list and the right column start at 160
    // and 300 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 800, 300});
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(u"保存模板(&W)"_s, this);
    // Without auto-default this button would take Enter whenever it has focus; Enter goes to
    // "保存并关闭" instead.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TReportDesignForm::save);
    auto *saveClose = new QPushButton(u"保存并关闭(&C)"_s, this);
    saveClose->setDefault(true);
    connect(saveClose, &QPushButton::clicked, this, &TReportDesignForm::saveAndClose);
    buttons->addWidget(save);
    buttons->addWidget(saveClose);
    layout->addLayout(buttons);

    // The scene is rebuilt from the template first, so the property panel and the preview then
    // reflect the same state.
    connect(m_document, &TemplateDocument::changed, this, [this] {
        rebuildScene();
        fillProperties();
        updatePreview();
    });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        // While m_rebuilding is set, the scene's selection changes are not passed on, so they do
        // not overwrite the form's own selection.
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
    // isAncestorOf covers any spin box, combo or line edit on any page of the stack. Elsewhere
    // Enter falls through to QDialog, which presses the default "保存并关闭" button.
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
    // The bar's buttons show the caption with its Alt+letter; the action keeps the plain caption.
    auto add = [this, bar](const QString &text, char16_t key, const QKeySequence &keys, auto slot) {
        QAction *action = bar->addAction(text);
        action->setIconText(WithMnemonic(text, QChar(key)));
        action->setShortcut(keys);
        // With WindowShortcut the keys work while focus is anywhere in this dialog, whether in the
        // view, the field list or the property panel.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // An empty key sequence gives no shortcut; these actions are reached through the Alt+letter
    // shown on the bar.
    add(u"文本"_s, u'T', {}, [this] { addItem(ReportItem::Kind::Text); });
    add(u"字段"_s, u'F', {}, [this] { addItem(ReportItem::Kind::Field); });
    add(u"图片"_s, u'I', {}, [this] { addItem(ReportItem::Kind::Picture); });
    add(u"直线"_s, u'L', {}, [this] { addItem(ReportItem::Kind::Line); });
    add(u"矩形"_s, u'R', {}, [this] { addItem(ReportItem::Kind::Rect); });
    add(u"条码"_s, u'B', {}, [this] { addItem(ReportItem::Kind::Barcode); });
    add(u"二维码"_s, u'Q', {}, [this] { addItem(ReportItem::Kind::QRCode); });
    add(u"删除"_s, u'D', {}, [this] { deleteSelection(); });
    bar->addSeparator();
    add(u"左对齐"_s, u'1', {}, [this] { align(TemplateEdits::Edge::Left); });
    add(u"右对齐"_s, u'2', {}, [this] { align(TemplateEdits::Edge::Right); });
    add(u"顶端对齐"_s, u'3', {}, [this] { align(TemplateEdits::Edge::Top); });
    add(u"底端对齐"_s, u'4', {}, [this] { align(TemplateEdits::Edge::Bottom); });
    add(u"水平居中"_s, u'5', {}, [this] { align(TemplateEdits::Edge::HorizontalCentre); });
    add(u"同宽高"_s, u'6', {}, [this] { makeSameSize(); });
    bar->addSeparator();
    // Actions made by the undo stack enable and disable themselves with it and name the command
    // they would undo or redo.
    QAction *undo = m_document->undoStack()->createUndoAction(this, u"撤销"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, u"重做"_s);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Ctrl+Y is added only when the platform's redo bindings lack it, so it is never registered
    // twice.
    if (!redoKeys.contains(QKeySequence(u"Ctrl+Y"_s)))
        redoKeys << QKeySequence(u"Ctrl+Y"_s);
    redo->setShortcuts(redoKeys);
    undo->setIconText(u"撤销(&U)"_s);
    redo->setIconText(u"重做(&Y)"_s);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    // Each step multiplies or divides by 1.25. From 1.0, two zoom-ins give 1.5625.
    add(u"放大"_s, u'Z', QKeySequence::ZoomIn, [this] { setZoom(m_zoom * 1.25); });
    add(u"缩小"_s, u'X', QKeySequence::ZoomOut, [this] { setZoom(m_zoom / 1.25); });
    add(u"预览"_s, u'V', QKeySequence(u"F7"_s), [this] {
        // The preview uses the template as it stands in the designer, saved or not, together with
        // the data read at load.
        const PreparedReport report = preview();
        ReportPreviewDialog dialog(report, *m_context.dialogs, this);
        dialog.exec();
    });
    add(u"保存"_s, u'S', QKeySequence::Save, [this] { save(); });
}

bool TReportDesignForm::load()
{
    QString error;
    std::optional<ReportTemplate> report = LoadTemplateFile(m_filePath, &error);
    // When the file does not read, the document, fields and preview stay untouched.
    if (!report) {
        m_context.dialogs->message(this, u"打印模板【%1】无法读取：%2"_s.arg(m_templateName, error),
                                   Dialogs::Icon::Error);
        return false;
    }
    loadFields();
    // loadPreviewData builds its job from m_document->report(), so reset must come before it. The
    // preview is then rendered with the bill's data.
    m_document->reset(std::move(*report));
    loadPreviewData();
    updatePreview();
    setZoom(1.0);
    return true;
}

void TReportDesignForm::loadPreviewData()
{
    try {
        // A DatabaseError from building the job or binding the bill is reported below.
        // m_previewData then keeps what it held, which is empty on the first load, and the preview
        // shows the template without data.
        ReportJob job = MakeReportJob(m_context, m_templateName, m_document->report());
        // The newest sale bill fills the preview.
        if (const std::optional<qint64> newest = m_bills.newestBill(m_context.db())) {
            job.report.detail = job.report.detail.value_or(DetailGrid()); // the rows, whatever is designed
            BindBill(m_context.db(), job, *newest, m_option);
        }
        // Only the data is kept; preview() always pairs it with the document's current template.
        m_previewData = std::move(job.data);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

PreparedReport TReportDesignForm::preview() const
{
    // The data is read only in load(), so edits re-render the preview without touching the
    // database.
    return PrepareReport(m_document->report(), m_previewData);
}

void TReportDesignForm::updatePreview()
{
    const PreparedReport report = preview();
    // Only the first page (0) is rendered.
    m_preview->setPixmap(QPixmap::fromImage(RenderReportPage(report, 0, kPreviewDpi)));
    m_preview->adjustSize();
}

bool TReportDesignForm::save()
{
    QString error;
    if (!SaveTemplateFile(m_document->report(), m_filePath, &error)) {
        // The error detail goes to the log only; the user sees a general message, and the document
        // stays modified.
        qWarning("template %s: %s", qPrintable(m_filePath), qPrintable(error));
        m_context.dialogs->message(this, u"打印模板【"_s + m_templateName + u"】保存失败！！！"_s,
                                   Dialogs::Icon::Warning);
        return false;
    }
    // Clearing the modified state keeps reject() from asking again.
    m_document->markSaved();
    return true;
}

void TReportDesignForm::saveAndClose()
{
    // A failed save leaves the window open with the edits intact.
    if (save())
        accept();
}

void TReportDesignForm::reject()
{
    // Escape and the close button both reach this method. An unmodified template closes at once,
    // and "no" to the question closes without saving. "Yes" saves first, and a failed save keeps
    // the window open.
    if (m_document->isModified() && m_context.dialogs->question(this, u"模板已修改，是否保存？"_s) && !save())
        return;
    QDialog::reject();
}
