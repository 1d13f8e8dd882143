#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class QTreeWidget;
class QWidget;
struct AppContext;

// The class buttons that the product window and the product picker share: new top class, new sub
// class, edit, delete and collapse/expand of the two-level class tree. Each checks its permission,
// writes the operation log under the window's caption and reloads the tree with the class selected.
class ProductClassEditor : public QObject
{
    Q_OBJECT

public:
    struct Texts
    {
        QString logModule;
        QString deleteTopQuestion; // "%1" is the class name
        QString deleteSubQuestion;
    };
    // toggle is the "收起"/"展开" button; its caption tells what the next click does.
    ProductClassEditor(AppContext &ctx, QWidget *window, QTreeWidget *tree, QPushButton *toggle, Texts texts);

    void reload(int selectClassId, bool expanded);
    void addTopClass();
    void addSubClass();
    void editClass();
    void deleteClass();
    void toggleTree();

private:
    void setExpanded(bool expanded);
    void log(const QString &function, const QString &memo = QString()) const;

    AppContext &m_ctx;
    QWidget *m_window;
    QTreeWidget *m_tree;
    QPushButton *m_toggle;
    Texts m_texts;
};
