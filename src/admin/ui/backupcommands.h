#pragma once

class QWidget;
struct AppContext;

// "数据备份": a snapshot of the open database into a file the user names.
void RunBackup(AppContext &context, QWidget *parent);
// "数据恢复": checks the chosen backup, asks, keeps the current data, replaces them and reopens the
// database; the open working windows are closed first.
void RunRestore(AppContext &context, QWidget *parent);
