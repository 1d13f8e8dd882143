#pragma once

#include "widgets/dialogs.h"

#include <QApplication>
#include <QList>
#include <QProgressDialog>
#include <QStringList>

#include <algorithm>

// Answers the program's dialogs from queues the test fills, and records every message and question.
class FakeDialogs : public Dialogs
{
public:
    struct Said
    {
        QString text;
        Icon icon;
        bool underProgress = false; // said while a progress box was open, out of the user's reach
    };

    QList<Said> messages;
    QStringList questions;
    QList<bool> answers;           // for question(); "yes" when empty
    QList<Answer> presets;         // the answer each question() offered for Enter
    QList<SaveChoice> saveChoices; // for askSave(); "取消" when empty, so nothing typed is lost
    QStringList fileChoices;       // for openFile()/saveFile(); cancelled when empty
    QStringList selectedFilters;   // what saveFile() reports as chosen filter; the first filter when empty
    QStringList inputs;            // for inputText(); cancelled when empty
    QList<int> choices;            // for choose(); closed without a choice (-1) when empty
    QStringList chosenAmong;       // the text of every choose() box
    bool hasMailProgram = true;    // what composeMail() finds
    QStringList mailed;            // every file composeMail() was given
    QStringList revealed;          // every file revealFile() showed

    struct FileRequest
    {
        QString title;
        QString path; // the folder or proposed file
        QString filter;
    };
    QList<FileRequest> fileRequests; // every openFile()/saveFile(), in order

    void message(QWidget *, const QString &text, Icon icon) override
    {
        messages << Said{text, icon, progressIsOpen()};
    }
    bool question(QWidget *, const QString &text, Answer preset = Answer::Yes) override
    {
        questions << text;
        presets << preset;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    SaveChoice askSave(QWidget *, const QString &text) override
    {
        questions << text;
        return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.takeFirst();
    }
    QString openFile(QWidget *, const QString &title, const QString &folder, const QString &filter) override
    {
        fileRequests << FileRequest{title, folder, filter};
        return remember(fileChoices.isEmpty() ? QString() : fileChoices.takeFirst());
    }
    QString saveFile(QWidget *, const QString &title, const QString &proposedPath, const QString &filter,
                     QString *selectedFilter) override
    {
        fileRequests << FileRequest{title, proposedPath, filter};
        if (selectedFilter)
            *selectedFilter = selectedFilters.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0)
                                                        : selectedFilters.takeFirst();
        return remember(fileChoices.isEmpty() ? QString() : fileChoices.takeFirst());
    }
    bool inputText(QWidget *, const QString &, const QString &, QString *text) override
    {
        if (inputs.isEmpty())
            return false;
        *text = inputs.takeFirst();
        return true;
    }

    int choose(QWidget *, const QString &text, const QStringList &, Icon) override
    {
        chosenAmong << text;
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }

    bool composeMail(const QString &attachment) override
    {
        mailed << attachment;
        return hasMailProgram;
    }
    void revealFile(const QString &file) override { revealed << file; }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }

    // A progress box that has started and not finished: anything shown now would sit under it.
    static bool progressIsOpen()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](QWidget *window) {
            const auto *progress = qobject_cast<QProgressDialog *>(window);
            return progress && progress->value() >= progress->minimum() && progress->value() < progress->maximum();
        });
    }
};
