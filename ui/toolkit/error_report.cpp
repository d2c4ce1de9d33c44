#include "ui/toolkit/error_report.h"

#include "core/app_error.h"
#include "core/log_categories.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

void ShowMessageWindow(const QString& Message)
{
    // Not modal: a nested event loop inside a timer or a click handler would let
    // the same handler run again underneath the message.
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                Message, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

TErrorReporter& CurrentReporter()
{
    static TErrorReporter reporter = ShowMessageWindow;
    return reporter;
}

}  // namespace

TErrorReporter SetErrorReporter(TErrorReporter Reporter)
{
    TErrorReporter previous = std::move(CurrentReporter());
    CurrentReporter() = Reporter ? std::move(Reporter) : TErrorReporter(ShowMessageWindow);
    return previous;
}

void ReportError(const QString& Message)
{
    // The listener sees the message; the log keeps it for whoever looks later.
    qCWarning(LogUi).noquote() << "Error reported:" << Message;
    CurrentReporter()(Message);
}

void RunGuarded(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& error) {
        ReportError(MessageOf(error));
    }
}
