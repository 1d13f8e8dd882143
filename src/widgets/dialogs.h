#pragma once

#include <QString>
#include <QStringList>

class QDate;
class QWidget;

// Every message box, question, file choice and input box of the program goes through this, so that
// tests can answer them and record what was said. Message boxes carry the title "岚拓科技".
class Dialogs
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error
    };
    // The answers to "keep what was typed?" before it would be thrown away.
    enum class SaveChoice
    {
        Save,
        Discard,
        Cancel
    };

    // The answer that Enter gives. A question whose "yes" throws away typed work or stored data
    // defaults to no, so that a reflexive Enter keeps it.
    enum class Answer
    {
        Yes,
        No
    };

    virtual ~Dialogs() = default;
    virtual void message(QWidget *parent, const QString &text, Icon icon = Icon::Information) = 0;
    // A yes/no question without icon; true for yes.
    virtual bool question(QWidget *parent, const QString &text, Answer preset = Answer::Yes) = 0;
    // A question with the buttons 保存, 不保存 and 取消; Esc or closing the box cancels.
    virtual SaveChoice askSave(QWidget *parent, const QString &text) = 0;
    // Empty when the user cancels. filter uses Qt's form: "Excel文件（*.XLS） (*.XLS)".
    virtual QString openFile(QWidget *parent, const QString &title, const QString &folder,
                             const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                             const QString &filter, QString *selectedFilter = nullptr) = 0;
    // False when the user cancels.
    virtual bool inputText(QWidget *parent, const QString &title, const QString &label, QString *text) = 0;
    // A message with one button per choice (the first is the default); the index of the button
    // pressed, -1 when the box was closed without one.
    virtual int choose(QWidget *parent, const QString &text, const QStringList &choices, Icon icon) = 0;
    // The desktop's mail composer with the file attached; false where there is no mail program.
    virtual bool composeMail(const QString &attachment) = 0;
    // The file manager on the file's folder, with the file selected where the file manager can.
    virtual void revealFile(const QString &file) = 0;

    // Where the next file dialog starts: the folder of the file last chosen in one during this run,
    // else the user's documents folder.
    QString startFolder() const;
    // A file of that name in startFolder(), for a save dialog to propose; characters that a file name
    // cannot hold become "_".
    QString proposedFile(const QString &fileName) const;

    // A list asked for a range that starts after it ends would come back empty, as if nothing had
    // happened in it: says "开始日期不能晚于结束日期" and returns false, so the list stays as it was.
    bool acceptDateRange(QWidget *parent, const QDate &from, const QDate &to);

protected:
    // Returns the chosen file, after noting its folder for the next dialog.
    QString remember(const QString &chosenFile);

private:
    QString m_lastFolder;
};

// The real dialogs.
class WidgetDialogs : public Dialogs
{
public:
    void message(QWidget *parent, const QString &text, Icon icon) override;
    bool question(QWidget *parent, const QString &text, Answer preset = Answer::Yes) override;
    SaveChoice askSave(QWidget *parent, const QString &text) override;
    QString openFile(QWidget *parent, const QString &title, const QString &folder,
                     const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                     const QString &filter, QString *selectedFilter) override;
    bool inputText(QWidget *parent, const QString &title, const QString &label, QString *text) override;
    int choose(QWidget *parent, const QString &text, const QStringList &choices, Icon icon) override;
    bool composeMail(const QString &attachment) override;
    void revealFile(const QString &file) override;
};

inline const QString kMessageTitle = QStringLiteral("岚拓科技");
