#pragma once

#include "printing/reporttemplate.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The .grf file: the template as one JSON object (docs/report-template-format.md). Reading checks
// every value and every text expression, so a damaged, truncated or foreign file gives a clear
// message in *error and nothing else happens.
std::optional<ReportTemplate> ReadTemplate(const QByteArray &json, QString *error);
QByteArray WriteTemplate(const ReportTemplate &report);

std::optional<ReportTemplate> LoadTemplateFile(const QString &filePath, QString *error);
// Written through a temporary file: a failure leaves the old file as it was.
bool SaveTemplateFile(const ReportTemplate &report, const QString &filePath, QString *error);
