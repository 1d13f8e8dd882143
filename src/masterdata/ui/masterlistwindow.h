#pragma once

#include "masterdata/masterlists.h"

#include <QSqlQuery>
#include <QWidget>

#include <functional>
#include <optional>

class DataGrid;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QGridLayout;
struct AppContext;

// The frame of the customer and product windows: a search panel at the top, the class tree on the
// left with its buttons, the record list on the right with "新增", "删除", "导出" and the count of
// listed rows. Enter or a double click on a row opens it, Delete deletes it after a question, Insert
// adds one, Ctrl+F goes to the search box, Enter there searches every class.
class MasterListWindow : public QWidget
{
    Q_OBJECT

public:
    // Opens the import window for a class; the lead attaches it once the import windows exist.
    using Importer = std::function<void(AppContext &, QWidget *parent, const TBases &targetClass)>;
    // Enables the import button; an empty importer leaves it disabled.
    void setImporter(Importer importer);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *searchEdit() const { return m_search; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *importButton() const { return m_import; }

    // The id in the current row; 0 when the row holds none.
    int currentId() const;
    // The number of records listed.
    int listedCount() const;
    std::optional<TBases> selectedClass() const;

    // Lists the selected class, after emptying the search box.
    void listClass();
    // Searches every class for the words of the search box; nothing for an empty box.
    void search();
    // Runs the search again when the box holds text, else lists the class, and puts the current row
    // on the record with the id when it is still listed.
    void refresh(int keepId = 0);

    virtual void addRecord() = 0;
    virtual void editRecord() = 0;
    virtual void deleteRecord() = 0;

protected:
    struct Texts
    {
        QString caption;    // window title, also the module of log entries
        QString panelTitle; // "  管理客户资料"
        QString searchHint;
        QString listTitle;
        QString addHint;
        QString deleteHint;
        QString importCaption;
        QString listKey; // grid settings key
        QString idField; // the column holding the record's id
        QString gridSettingsCaption;
        QString exportTitle;
        int exportPermission = 0;
        QString exportLogFunction;
        int importPermission = 0;
        QString importLogFunction;
    };

    MasterListWindow(AppContext &ctx, Texts texts, QWidget *parent);

    virtual QSqlQuery classRows(int classId) = 0;
    virtual QSqlQuery searchRows(const QStringList &words) = 0;
    // After the list is filled: columns the window adds of its own.
    virtual void rowsFilled() {}

    // Builds the panels; the subclass then adds its tree buttons.
    void buildUi();
    QPushButton *addTreeButton(const QString &caption, const std::function<void()> &command);
    QMenu *gridMenu() const { return m_gridMenu; }
    QMenu *treeMenu() const { return m_treeMenu; }

    // Runs a command: database errors are shown as messages.
    void run(const std::function<void()> &command);
    bool permitted(int code);
    bool ask(const QString &question);
    void tell(const QString &message);
    void log(const QString &function, const QString &memo = QString()) const;
    // "删除该分类下所有资料": after a question, deletes what is filed directly under the selected class.
    void deleteAllFiledUnderClass(const std::function<void(int classId)> &deleteRecords);
    // Rewrites the pinyin codes of every record; `kind` names the records in the messages ("客户").
    void rebuildPinyinCodes(const std::function<void()> &rebuild, const QString &kind);

    // The id of the row that takes the current row's place once it is deleted.
    int idAfterCurrent() const;
    // The text of the current row's cell of the field.
    QString currentText(const QString &field) const;

    AppContext &m_ctx;

private:
    void fill(QSqlQuery query, int keepId);
    void exportList();
    void gridSettings();
    void runImport();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Texts m_texts;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
    QGridLayout *m_treeButtons = nullptr;
    QMenu *m_gridMenu = nullptr;
    QMenu *m_treeMenu = nullptr;
    Importer m_importer;
};
