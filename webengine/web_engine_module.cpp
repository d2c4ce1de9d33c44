#include "webengine/web_engine_module.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

namespace {

// A page that follows only the addresses the browser would load itself.
class TRuledPage : public QWebEnginePage {
public:
    TRuledPage(IWebEngineModule::TAddressRule MayLoad, QObject* Parent)
        : QWebEnginePage(Parent), FMayLoad(std::move(MayLoad))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& URL, NavigationType, bool IsMainFrame) override
    {
        // Frames inside a page may load what the page itself may.
        return !IsMainFrame || FMayLoad(URL);
    }

private:
    IWebEngineModule::TAddressRule FMayLoad;
};

class TEngineView : public QWebEngineView, public IWebView {
public:
    TEngineView(QWidget* Parent, IWebEngineModule::TAddressRule MayLoad) : QWebEngineView(Parent)
    {
        setPage(new TRuledPage(std::move(MayLoad), this));
    }

    QWidget* Widget() override { return this; }
    void Load(const QUrl& URL) override { setUrl(URL); }
    QUrl URL() const override { return url(); }
};

}  // namespace

IWebView* TWebEngineModule::CreateView(QWidget* Parent, TAddressRule MayLoad)
{
    return new TEngineView(Parent, std::move(MayLoad));
}
