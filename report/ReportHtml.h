#pragma once

#include "report/Report.h"

#include <QByteArray>
#include <QIODevice>

// The report as one self-contained HTML page in Russian (UTF-8): inline style sheet with
// A4 print styles, charts as inline SVG, no script and nothing fetched (its content
// security policy forbids both). The markup is well-formed XML, and the figures carry
// data attributes (data-student, data-test, data-last, ...) besides their text.
void WriteReportHtml(const ReportData& report, QIODevice& out);
QByteArray ReportHtml(const ReportData& report);
