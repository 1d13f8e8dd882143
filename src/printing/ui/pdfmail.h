#pragma once

#include "printing/reportlayout.h"

class Dialogs;
class QWidget;

// "发送PDF": the report as a PDF named by its document, attached to a new mail of the desktop's mail
// program; without one, the file manager shows the file and the message says where it is.
// True when the PDF was written.
bool MailReportPdf(const PreparedReport &report, Dialogs &dialogs, QWidget *parent);
