#include "ui/toolkit/error_report.h"

#include "core/app_error.h"
#include "core/log_categories.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// The message windows shown and not yet closed.
std::vector<QPointer<QMessageBox>>& OpenReports()
{
    static std::vector<QPointer<QMessageBox>> reports;
    return reports;
}

void ShowMessageWindow(const QString& Message)
{
    // Shown without a nested event loop (a timer or a click handler would run
    // again underneath the message), and not modal either: QMessageBox makes
    // itself modal to the whole application, which kept the main window from
    // closing, or doing anything, until the message was dismissed.
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                Message, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    auto& reports = OpenReports();
    std::erase_if(reports, [](const QPointer<QMessageBox>& Report) { return Report.isNull(); });
    reports.emplace_back(box);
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

void CloseErrorReports()
{
    const std::vector<QPointer<QMessageBox>> reports = std::exchange(OpenReports(), {});
    for (const QPointer<QMessageBox>& report : reports) {
        if (report)
            report->close();
    }
}
