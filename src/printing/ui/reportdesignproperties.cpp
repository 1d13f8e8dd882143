/*
 * Builds and drives the property panel of TReportDesignForm, a QStackedWidget with three pages.
 * Page 0 holds paper, table rows and band heights; page 1 holds one item; page 2 holds one column
 * of the line table. fillProperties copies the template into the widgets for the current selection
 * and chooses the page, with m_filling set so the change signals it fires do not write back. The
 * apply methods read the widgets into a changed copy and pass it to m_document->edit. For an item
 * or a column this happens only when the copy differs from what is stored; the page properties
 * always produce an edit.
 */
#include "treportdesignform.h"

#include "reportdesignshared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace reportdesign;

// ---- The property panel: the page, one item or one column of the line table ----

namespace {

// A millimetre box from 0 to the maximum in 0.1 mm steps. Without keyboard tracking, valueChanged
// fires on Enter or when focus leaves, not on every digit typed, so each digit does not become an
// edit.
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

// Editable, so a typed format is kept. The empty first entry means no format.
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
    // Center is tested before right; anything else, justify included, shows as left.
    return align & Qt::AlignHCenter ? 1 : align & Qt::AlignRight ? 2 : 0;
}

Qt::Alignment withHorizontal(Qt::Alignment align, int index)
{
    // Vertical bits of the alignment are kept. The index is clamped, so -1 from an empty combo
    // becomes left.
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return (align & ~Qt::AlignHorizontal_Mask) | horizontal[std::clamp(index, 0, 2)];
}

void setComboText(QComboBox *box, const QString &text)
{
    // A text missing from the list goes into the edit field, e.g. a typed "#0.000", so only
    // editable combos show it.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

} // namespace

QWidget *TReportDesignForm::buildProperties()
{
    m_pages = new QStackedWidget;

    auto *itemPage = new QWidget;
    auto *form = new QFormLayout(itemPage);
    m_x = mmBox(2000, u"x"_s);
    m_y = mmBox(2000, u"y"_s);
    m_width = mmBox(2000, u"width"_s);
    m_height = mmBox(2000, u"height"_s);
    // Negative width or height only makes sense for a line, which may run left or up.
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
    // Font sizes run from 4 to 72 pt in half points.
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
    // Each widget applies its change at once through the matching apply method.
    for (QDoubleSpinBox *box : {m_x, m_y, m_width, m_height, m_fontSize, m_lineWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyItemProperties);
    // Line edits apply on editingFinished, so a text is written once per edit rather than once per
    // keystroke.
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
    // Value 0 shows as "自动", i.e. the rows per page are left to the layout.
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
        // A reference into m_bandHeights, so the box created next is stored there, indexed by the
        // band's int value; the line table has no height box.
        QDoubleSpinBox *&box = m_bandHeights[int(band)];
        box = mmBox(2000, u"bandHeight%1"_s.arg(int(band)));
        pageForm->addRow(BandCaption(band) + u"高"_s, box);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    }
    for (QDoubleSpinBox *box : {m_paperWidth, m_paperHeight, m_rowHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    connect(m_rowsPerPage, &QSpinBox::valueChanged, this, &TReportDesignForm::applyPageProperties);
    connect(m_fillBlankRows, &QCheckBox::toggled, this, &TReportDesignForm::applyPageProperties);

    // The order of addWidget sets the indexes 0, 1 and 2 that fillProperties switches between.
    m_pages->addWidget(pagePage);
    m_pages->addWidget(itemPage);
    m_pages->addWidget(columnPage);
    return m_pages;
}

void TReportDesignForm::fillProperties()
{
    // While set, every apply method returns at once, so filling the widgets makes no edits.
    m_filling = true;
    const ReportTemplate &report = m_document->report();
    const bool oneItem = m_selectedItems.size() == 1;
    // A column counts only when the template has a line table and the index lies within its
    // columns.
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
        // The panel shows the effective family and size, inherited ones included, so comparing
        // against these later tells whether the user changed them.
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
        // Without a line table, the row height shows DetailGrid's default.
        m_rowHeight->setValue(report.detail ? report.detail->rowHeight : DetailGrid().rowHeight);
        m_fillBlankRows->setChecked(report.detail && report.detail->fillBlankRows);
        for (BandKind band :
             {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter})
            m_bandHeights[int(band)]->setValue(BandOf(report, band).height);
        m_pages->setCurrentIndex(0);
    }
    // With several items selected the page panel is shown but disabled, so it cannot be mistaken
    // for their properties.
    m_pages->setEnabled(oneItem || column || m_selectedItems.isEmpty());
    m_filling = false;
}

void TReportDesignForm::applyItemProperties()
{
    // Only a single selected item is edited here.
    if (m_filling || m_selectedItems.size() != 1)
        return;
    const ReportTemplate &report = m_document->report();
    const ItemRef ref = m_selectedItems[0];
    const ReportItem &current = BandOf(report, ref.band).items.at(std::size_t(ref.index));
    // A copy of the stored item, so fields the panel does not show keep their values.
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
    // Fuzzy compare, so a size equal to the inherited one leaves font.size unset.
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
    // An unchanged item makes no edit, as after a signal that only echoed the stored values.
    if (item == current)
        return;
    // The lambda copies ref and item, so it does not depend on the panel after this call.
    m_document->edit(u"修改属性"_s, [ref, item](ReportTemplate &edited) {
        BandOf(edited, ref.band).items.at(std::size_t(ref.index)) = item;
    });
}

void TReportDesignForm::applyColumnProperties()
{
    const ReportTemplate &report = m_document->report();
    // The same validity test as in fillProperties; a stale column index makes no edit.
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
    // An unchanged column makes no edit.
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
    // The whole template is copied, its page fields overwritten and then swapped in as one edit;
    // there is no equality check, so any page signal makes an edit.
    ReportTemplate edited = m_document->report();
    edited.page.width = m_paperWidth->value();
    edited.page.height = m_paperHeight->value();
    for (BandKind band :
         {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter})
        BandOf(edited, band).height = m_bandHeights[int(band)]->value();
    // Rows per page, row height and blank-row filling are ignored when the template has no line
    // table.
    if (edited.detail) {
        edited.detail->rowsPerPage = m_rowsPerPage->value();
        // The row height never goes below 1 mm, though the box allows 0.
        edited.detail->rowHeight = std::max(1.0, m_rowHeight->value());
        edited.detail->fillBlankRows = m_fillBlankRows->isChecked();
    }
    m_document->edit(u"修改页面"_s, [edited](ReportTemplate &report) { report = edited; });
}
