#pragma once

#include "masterdata/ui/masterdialogs.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

// The product dialog: adds a product to a class or edits one, with its picture. The opener sets
// l_IFNEW, l_ModelID (0 for a new product), l_ClassID and l_ClassName; l_IFOK tells whether it saved.
class TfrmAddGuige : public RecordDialog
{
    Q_OBJECT

public:
    explicit TfrmAddGuige(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFNEW = true;
    int l_ModelID = 0;
    int l_ClassID = 0;
    QString l_ClassName;
    bool l_IFOK = false;

    // The field of a column of cqproduct, and the label in front of it.
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    QLabel *label(const QString &column) const { return m_labels.value(column); }
    QLabel *picture() const { return m_picture; }
    bool propertiesShown() const;

    void save() override;
    void addPicture();
    void clearPicture();
    // "扩展属性": shows or folds away the property groups and remembers the choice.
    void toggleProperties();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *addField(QGridLayout *grid, int row, int col, const QString &column, const QString &caption,
                      const QString &hint = QString());
    void load();
    void showPicture(const QByteArray &bytes);
    void setPropertiesShown(bool shown);

    QHash<QString, QWidget *> m_fields;
    QHash<QString, QLabel *> m_labels;
    QLabel *m_picture;
    QGroupBox *m_linkGroup;
    QGroupBox *m_memoGroup;
    bool m_loaded = false;
};
