#pragma once
// The printed message: the report's layout painted onto a page device (a
// printer, its preview, a PDF file), and the print preview the read window
// opens.
#include <QPageLayout>

class QPagedPaintDevice;
class QWidget;

namespace nv {

struct MsgReport;
class Ui;

// Letter, portrait, 12.7 mm margins on all four sides.
QPageLayout msgReportPageLayout();

// Paints report onto device from its first page on, after giving the device
// the report's page layout: the title band once at the top of the first
// page, then the body, word-wrapped, over as many pages as it needs.
// Returns the number of pages; 0 when the device cannot be painted on.
int renderMsgReport(QPagedPaintDevice &device, const MsgReport &report);

// The print preview of report, from which the user prints; shown modally
// through ui, and returns when it is closed.
void PrintMsg(Ui &ui, QWidget *parent, const MsgReport &report);

} // namespace nv
