/*
 * Splits getting a document into two steps joined by a plain record: the first stores the answer
 * or the error text in it, the second parses its text or passes that error on.
 */
#include "platform/http/fetched_document.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/xml_document.h"

TFetchedText FetchText(TNetHTTPRequest& Request, const QString& URL, const TFetchBounds& Bounds)
{
    TFetchedText outcome;
    outcome.URL = URL;
    // Both limits stay on the request after the call, so a reused request needs them set before
    // each Get.
    Request.MaxBodyBytes = Bounds.MaxBytes;
    Request.WholeTransferTimeout = Bounds.WholeTransferTimeout;
    try {
        TNetHTTPRequest::TResponse response = Request.Get(URL);
        outcome.StatusCode = response.StatusCode;
        outcome.BodyBytes = response.BodyBytes;
        outcome.ContentType = response.ContentType;
        outcome.FinalURL = std::move(response.FinalURL);
        outcome.Redirects = response.Redirects;
        outcome.Text = std::move(response.ContentAsString);
        // Set last, once Get has returned: a 404 page also counts as received, with StatusCode
        // 404.
        outcome.Received = true;
    } catch (const ENetHTTPCancelled&) {
        // Handled ahead of the general case so that a cancel is not logged and returned as a
        // failed fetch.
        throw;
    } catch (const std::exception& error) {
        outcome.Error = MessageOf(error);
        qCInfo(LogHttp).noquote() << "Fetch failed:" << MessageForLog(outcome.Error, URL);
    }
    return outcome;
}

QString ReadFetchedDocument(const TFetchedText& Fetched, TXMLDocument& Into)
{
    if (!Fetched.Received)
        return Fetched.Error;
    try {
        Into.SetXML(Fetched.Text);
        Into.SetActive(true);
        return {};
    } catch (const std::exception& error) {
        // Unlike the early return above, Into may already have been changed here.
        return MessageOf(error);
    }
}
