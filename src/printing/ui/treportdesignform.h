#pragma once

#include "printing/printdata.h"
#include "printing/printedbills.h"
#include "printing/reportlayout.h"
#include "printing/templatedocument.h"

#include <QDialog>
#include <QGraphicsView>

#include <optional>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class TReportDesignForm;

// The page of the designer: millimetres in scene units, drops of print fields, keyboard nudging.
class DesignView : public QGraphicsView
{
    Q_OBJECT

public:
    DesignView(TReportDesignForm &form, QGraphicsScene *scene);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TReportDesignForm &m_form;
};

// "模板设计": the template on its paper, with its bands, items and line table, edited with the mouse and
// the keyboard; every edit can be undone. "保存模板" writes the working copy; the print dialog stores it
// in the database when the window has closed.
class TReportDesignForm : public QDialog
{
    Q_OBJECT

public:
    // `option` chooses the print fields offered for dragging (the columns of that print option);
    // `bills` gives the newest bill, whose data fills the preview.
    TReportDesignForm(AppContext &context, const PrintedBills &bills, const QString &templateName,
                      const QString &filePath, PrintOption option, QWidget *parent = nullptr);
    // The window keeps `bills`; a temporary would be gone before it is asked.
    TReportDesignForm(AppContext &, PrintedBills &&, const QString &, const QString &, PrintOption,
                      QWidget * = nullptr) = delete;
    ~TReportDesignForm() override;

    // Reads the working copy; false, after telling the user, when it does not read.
    bool load();

    TemplateDocument *document() { return m_document; }
    DesignView *view() { return m_view; }
    QListWidget *fieldList() { return m_fields; }

    // What is selected: items of bands, or one column of the line table.
    QList<ItemRef> selectedItems() const { return m_selectedItems; }
    int selectedColumn() const { return m_selectedColumn; }
    void selectItems(const QList<ItemRef> &items);
    void selectColumn(int column);

    // A print field dropped at a point of the page (mm): a column where it falls on the line table, a
    // field box on any other band.
    void dropField(const QString &field, const QPointF &pageMm);
    void addItem(ReportItem::Kind kind);
    void nudge(const QPointF &deltaMm);
    // The selected items were dragged by `deltaMm`; the first one lands on the mm grid.
    void commitMove(const QPointF &deltaMm);
    void deleteSelection();
    void align(TemplateEdits::Edge edge);
    void makeSameSize();
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    bool save();
    void saveAndClose();
    // The page as the preview shows it, with the newest saved bill's data.
    PreparedReport preview() const;

    // The bands on the page, top to bottom, in mm; the line table as BandKind-less entry.
    struct BandArea
    {
        std::optional<BandKind> band; // empty: the line table
        QRectF rect;
    };
    std::vector<BandArea> bandAreas() const;

protected:
    void reject() override;
    // Enter in the property panel commits the value there; it does not save and close.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar(class QVBoxLayout *layout);
    QWidget *buildFieldList();
    QWidget *buildProperties();
    void loadFields();
    void loadPreviewData();
    void rebuildScene();
    void updatePreview();
    void syncSelectionFromScene();
    void fillProperties();
    void applyItemProperties();
    void applyColumnProperties();
    void applyPageProperties();
    void editSelection(const QString &text, const std::function<void(ReportItem &)> &change);

    AppContext &m_context;
    const PrintedBills &m_bills;
    QString m_templateName;
    QString m_filePath;
    PrintOption m_option;
    TemplateDocument *m_document = nullptr;
    QGraphicsScene *m_scene = nullptr;
    DesignView *m_view = nullptr;
    QListWidget *m_fields = nullptr;
    QLabel *m_preview = nullptr;
    ReportData m_previewData;
    QList<ItemRef> m_selectedItems;
    int m_selectedColumn = -1;
    double m_zoom = 1.0;
    bool m_rebuilding = false;
    bool m_filling = false;

    QStackedWidget *m_pages = nullptr;
    // Item properties.
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_pattern = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_align = nullptr;
    QCheckBox *m_frame = nullptr;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QCheckBox *m_wordWrap = nullptr;
    QCheckBox *m_shrink = nullptr;
    QCheckBox *m_visible = nullptr;
    // Column properties.
    QLineEdit *m_caption = nullptr;
    QComboBox *m_columnField = nullptr;
    QDoubleSpinBox *m_columnWidth = nullptr;
    QComboBox *m_columnAlign = nullptr;
    QComboBox *m_columnPattern = nullptr;
    QCheckBox *m_sum = nullptr;
    QComboBox *m_unitField = nullptr;
    // Page properties.
    QDoubleSpinBox *m_paperWidth = nullptr;
    QDoubleSpinBox *m_paperHeight = nullptr;
    QSpinBox *m_rowsPerPage = nullptr;
    QDoubleSpinBox *m_rowHeight = nullptr;
    QCheckBox *m_fillBlankRows = nullptr;
    QDoubleSpinBox *m_bandHeights[4] = {}; // by BandKind
};
