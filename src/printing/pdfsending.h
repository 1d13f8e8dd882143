#pragma once

#include "printing/reportlayout.h"

#include <QString>

// A PDF that leaves by mail goes into a new folder of the temporary location that only the user can
// read, named by its document (the bill's number). Returns the file, or an empty text with *error.
QString WritePdfToSend(const PreparedReport &report, QString *error);
