#include "platform/http/net_http_client.h"

#include "core/address_kind.h"
#include "core/log_categories.h"
#include "platform/http/http_body_text.h"
#include "platform/http/trust_store.h"

#include <QUrl>

#include <curl/curl.h>
#include <libssh2.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include <sys/socket.h>

namespace {

constexpr long MaxRedirects = 10;

// How long the transfer loop sleeps when nothing happens; a cancel wakes it
// at once, so this only paces the time-out checks.
constexpr int IdleWaitMs = 250;

std::once_flag GlobalInitOnce;

// "64 MiB", "256 KiB", "1000 bytes": a limit as a reader of the message thinks of it.
QString SizeText(qint64 Bytes)
{
    if (Bytes >= 1024 * 1024 && Bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(Bytes / (1024 * 1024));
    if (Bytes >= 1024 && Bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(Bytes / 1024);
    return QStringLiteral("%1 bytes").arg(Bytes);
}

void ThrowIfSetupFailed(CURLcode Code, const char* What)
{
    if (Code != CURLE_OK)
        throw ENetHTTPClientException(QStringLiteral("The HTTP client could not be set up (%1): %2")
                                          .arg(QString::fromLatin1(What),
                                               QString::fromUtf8(curl_easy_strerror(Code))));
}

template <typename Value>
void SetOption(CURL* Handle, CURLoption Option, Value Setting, const char* What)
{
    ThrowIfSetupFailed(curl_easy_setopt(Handle, Option, Setting), What);
}

}   // namespace

void InitHTTPGlobal()
{
    std::call_once(GlobalInitOnce, [] {
        // libcurl's start also starts libssh2, which would set up OpenSSL's
        // ciphers for its own use: about 1.5 MiB that stays for the run. These
        // requests speak http and https only, so libssh2 is started first
        // without them, and libcurl's start then finds it started.
        libssh2_init(LIBSSH2_INIT_NO_CRYPTO);
        // Not thread-safe in libcurl: it must run before the first request thread.
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK)
            throw ENetHTTPClientException(
                QStringLiteral("The HTTP library could not start: %1")
                    .arg(QString::fromUtf8(curl_easy_strerror(code))));
    });
}

// libcurl's cookie share. Any thread's request may read or store cookies while
// another does, so every kind of data libcurl locks has its own mutex.
struct TNetHTTPClient::TCookieStore {
    TCookieStore()
    {
        Share = curl_share_init();
        if (!Share)
            throw ENetHTTPClientException(QStringLiteral("The HTTP client could not be set up: out of memory"));
        if (curl_share_setopt(Share, CURLSHOPT_LOCKFUNC, &Lock) != CURLSHE_OK ||
            curl_share_setopt(Share, CURLSHOPT_UNLOCKFUNC, &Unlock) != CURLSHE_OK ||
            curl_share_setopt(Share, CURLSHOPT_USERDATA, this) != CURLSHE_OK ||
            curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
            curl_share_cleanup(Share);
            throw ENetHTTPClientException(QStringLiteral("The HTTP client could not set up its cookies"));
        }
    }
    ~TCookieStore() { curl_share_cleanup(Share); }
    TCookieStore(const TCookieStore&) = delete;
    TCookieStore& operator=(const TCookieStore&) = delete;

    static void Lock(CURL*, curl_lock_data Data, curl_lock_access, void* Store)
    {
        static_cast<TCookieStore*>(Store)->MutexFor(Data).lock();
    }
    static void Unlock(CURL*, curl_lock_data Data, void* Store)
    {
        static_cast<TCookieStore*>(Store)->MutexFor(Data).unlock();
    }
    std::mutex& MutexFor(curl_lock_data Data)
    {
        const auto index = static_cast<std::size_t>(Data);
        return Mutexes[index < Mutexes.size() ? index : 0];
    }

    CURLSH* Share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> Mutexes;
};

TNetHTTPClient::TNetHTTPClient()
{
    InitHTTPGlobal();
    FCookies = std::make_unique<TCookieStore>();
}

TNetHTTPClient::~TNetHTTPClient() = default;

void TNetHTTPClient::AddTrustedCA(const QByteArray& Pem)
{
    FAddedAuthorities += Pem;
    FTrustedAuthorities.emplace(TrustedAuthoritiesWith(FAddedAuthorities),
                                QStringLiteral("The HTTP client could not hold its trusted authorities"));
}

QByteArray TNetHTTPClient::TrustedAuthoritiesPath() const
{
    return FTrustedAuthorities ? FTrustedAuthorities->Path() : QByteArray();
}

// One easy handle for the life of the request object, run through its own
// multi handle, so that its connections (and TLS sessions) are kept between
// calls and a cancel from another thread can wake the wait of a transfer.
struct TNetHTTPRequest::TTransfer {
    TTransfer()
    {
        Handle = curl_easy_init();
        Multi = curl_multi_init();
        if (!Handle || !Multi) {
            curl_multi_cleanup(Multi);
            curl_easy_cleanup(Handle);
            throw ENetHTTPClientException(QStringLiteral("The HTTP client could not be set up: out of memory"));
        }
    }
    ~TTransfer()
    {
        curl_multi_cleanup(Multi);
        curl_easy_cleanup(Handle);
    }
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    struct TResult {
        long StatusCode = 0;
        QByteArray ContentType;
        QString FinalURL;
        long Redirects = 0;
    };

    TResult Run(const TNetHTTPClient& Client, const QString& URL, qint64 Limit, int WholeTimeoutMs,
                TCancellation* Cancellation, THTTPStreamReceiver* StreamTo = nullptr);
    CURLcode Perform(TCancellation* Cancellation);
    void Configure(const TNetHTTPClient& Client, const QByteArray& EncodedURL);
    [[noreturn]] void ThrowFailure(CURLcode Code, const QString& URL) const;
    // The address a failure names: URL, or where its redirects led.
    QString FailedAddress(CURLcode Code, const QString& URL) const;

    static size_t Receive(char* Data, size_t Size, size_t Count, void* Transfer);
    static size_t ReceiveHeader(char* Data, size_t Size, size_t Count, void* Transfer);
    static curl_socket_t OpenSocket(void* Transfer, curlsocktype, curl_sockaddr* Address);
    static int RequestSending(void* Transfer, char*, char*, int, int);
    static int Progress(void* Transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* Handle = nullptr;
    CURLM* Multi = nullptr;
    std::array<char, CURL_ERROR_SIZE> ErrorText{};
    QByteArray Body;
    curl_off_t BodyLimit = TNetHTTPRequest::DefaultMaxBodyBytes;
    bool BodyTooLarge = false;
    // The run's token, read by the progress callback on the transfer's thread.
    TCancellation* Cancellation = nullptr;
    bool OutOfMemory = false;

    // A streamed transfer: the answer goes to Receiver instead of Body.
    THTTPStreamReceiver* Receiver = nullptr;
    bool HeadGiven = false;
    bool StoppedByReceiver = false;
    // The reason phrase of the last status line received (each redirect
    // brings its own).
    QByteArray ReasonPhrase;
    int IcyMetaInterval = 0;
    // Gives Receiver the head once; false when it wants no more.
    bool GiveHead();

    // The response time-out: how long the server may stay silent once the
    // request is on its way. Watching starts when a connection is ready and
    // pauses while a redirect opens a new one.
    using Clock = std::chrono::steady_clock;
    Clock::duration ResponseTimeout{};
    Clock::time_point LastActivity;
    bool WatchingSilence = false;
    bool SilentTooLong = false;

    // The bound on the whole transfer, which libcurl enforces; the start is
    // kept to tell that time-out from the connection's in the message.
    std::chrono::milliseconds WholeTimeout{TNetHTTPRequest::MaxWholeTransferTimeout};
    Clock::time_point Started;
    static constexpr std::chrono::milliseconds WholeTimeoutSlack{20};
};

bool TNetHTTPRequest::TTransfer::GiveHead()
{
    if (HeadGiven)
        return true;
    HeadGiven = true;
    THTTPStreamHead head;
    long status = 0;
    curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &status);
    head.StatusCode = int(status);
    head.ReasonPhrase = ReasonPhrase;
    const char* contentType = nullptr;
    if (curl_easy_getinfo(Handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        head.ContentType = contentType;
    const char* effective = nullptr;
    if (curl_easy_getinfo(Handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        head.EffectiveURL = QString::fromUtf8(effective);
    long redirects = 0;
    curl_easy_getinfo(Handle, CURLINFO_REDIRECT_COUNT, &redirects);
    head.Redirects = int(redirects);
    head.IcyMetaInterval = IcyMetaInterval;
    if (!Receiver->Head(head)) {
        StoppedByReceiver = true;
        return false;
    }
    return true;
}

size_t TNetHTTPRequest::TTransfer::Receive(char* Data, size_t Size, size_t Count, void* TransferPtr)
{
    // Runs inside curl_easy_perform on the caller's thread. Returning less than
    // was offered stops the transfer with a write error.
    auto& transfer = *static_cast<TTransfer*>(TransferPtr);
    const size_t bytes = Size * Count;
    transfer.LastActivity = Clock::now();
    if (transfer.Receiver) {
        if (!transfer.GiveHead())
            return 0;
        if (!transfer.Receiver->Data(Data, bytes)) {
            transfer.StoppedByReceiver = true;
            return 0;
        }
        return bytes;
    }
    if (curl_off_t(transfer.Body.size()) + curl_off_t(bytes) > transfer.BodyLimit) {
        transfer.BodyTooLarge = true;
        return 0;
    }
    try {
        transfer.Body.append(Data, qsizetype(bytes));
    } catch (const std::bad_alloc&) {
        transfer.OutOfMemory = true;
        return 0;
    }
    return bytes;
}

size_t TNetHTTPRequest::TTransfer::ReceiveHeader(char* Data, size_t Size, size_t Count, void* TransferPtr)
{
    auto& transfer = *static_cast<TTransfer*>(TransferPtr);
    transfer.LastActivity = Clock::now();
    // "HTTP/1.1 401 Authentication Required": the words after the code.
    const QByteArray line = QByteArray(Data, qsizetype(Size * Count)).trimmed();
    if (line.startsWith("HTTP/") || line.startsWith("ICY ")) {
        const QList<QByteArray> parts = line.split(' ');
        transfer.ReasonPhrase = parts.size() > 2 ? line.mid(parts[0].size() + parts[1].size() + 2).left(200)
                                                 : QByteArray();
        // Each answer of a redirect chain has headers of its own.
        transfer.IcyMetaInterval = 0;
    } else if (line.toLower().startsWith("icy-metaint:")) {
        transfer.IcyMetaInterval = std::max(0, line.mid(12).trimmed().toInt());
    }
    return Size * Count;
}

curl_socket_t TNetHTTPRequest::TTransfer::OpenSocket(void* TransferPtr, curlsocktype,
                                                     curl_sockaddr* Address)
{
    // A new connection, also one a redirect needs: until it is ready the
    // connection time-out applies, not the response time-out.
    static_cast<TTransfer*>(TransferPtr)->WatchingSilence = false;
    // Close-on-exec, so that a program the player starts does not inherit it.
    const int socketFd = ::socket(Address->family, Address->socktype | SOCK_CLOEXEC, Address->protocol);
    return socketFd < 0 ? CURL_SOCKET_BAD : socketFd;
}

int TNetHTTPRequest::TTransfer::RequestSending(void* TransferPtr, char*, char*, int, int)
{
    // Called once a connection is made or reused, for every request of a
    // redirect chain: from here on silence counts against the response time-out.
    auto& transfer = *static_cast<TTransfer*>(TransferPtr);
    transfer.LastActivity = Clock::now();
    transfer.WatchingSilence = true;
    return CURL_PREREQFUNC_OK;
}

int TNetHTTPRequest::TTransfer::Progress(void* TransferPtr, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl calls this at every turn of the transfer loop, which a cancel wakes.
    auto& transfer = *static_cast<TTransfer*>(TransferPtr);
    if (transfer.Cancellation && transfer.Cancellation->Cancelled())
        return 1;   // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    if (transfer.WatchingSilence && Clock::now() - transfer.LastActivity >= transfer.ResponseTimeout) {
        transfer.SilentTooLong = true;
        return 1;   // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

void TNetHTTPRequest::TTransfer::Configure(const TNetHTTPClient& Client, const QByteArray& EncodedURL)
{
    CURL* h = Handle;
    SetOption(h, CURLOPT_URL, EncodedURL.constData(), "address");
    SetOption(h, CURLOPT_HTTPGET, 1L, "GET");
    SetOption(h, CURLOPT_NOSIGNAL, 1L, "signals");
    // A cancelled name lookup is left to finish on its own thread instead of
    // being waited for.
    SetOption(h, CURLOPT_QUICK_EXIT, 1L, "quick exit");
    SetOption(h, CURLOPT_ERRORBUFFER, ErrorText.data(), "error text");
    SetOption(h, CURLOPT_WRITEFUNCTION, &TTransfer::Receive, "receiver");
    SetOption(h, CURLOPT_WRITEDATA, static_cast<void*>(this), "receiver");
    SetOption(h, CURLOPT_HEADERFUNCTION, &TTransfer::ReceiveHeader, "header receiver");
    SetOption(h, CURLOPT_HEADERDATA, static_cast<void*>(this), "header receiver");
    SetOption(h, CURLOPT_OPENSOCKETFUNCTION, &TTransfer::OpenSocket, "connection");
    SetOption(h, CURLOPT_OPENSOCKETDATA, static_cast<void*>(this), "connection");
    SetOption(h, CURLOPT_PREREQFUNCTION, &TTransfer::RequestSending, "response time-out");
    SetOption(h, CURLOPT_PREREQDATA, static_cast<void*>(this), "response time-out");
    SetOption(h, CURLOPT_XFERINFOFUNCTION, &TTransfer::Progress, "response time-out");
    SetOption(h, CURLOPT_XFERINFODATA, static_cast<void*>(this), "response time-out");
    SetOption(h, CURLOPT_NOPROGRESS, 0L, "response time-out");
    SetOption(h, CURLOPT_USERAGENT, Client.UserAgent.toUtf8().constData(), "user agent");

    // Only web addresses, also where a redirect points.
    SetOption(h, CURLOPT_PROTOCOLS_STR, "http,https", "protocols");
    SetOption(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "redirect protocols");
    SetOption(h, CURLOPT_FOLLOWLOCATION, Client.HandleRedirects ? 1L : 0L, "redirects");
    SetOption(h, CURLOPT_MAXREDIRS, MaxRedirects, "redirects");

    SetOption(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2), "TLS version");
    SetOption(h, CURLOPT_SSL_VERIFYPEER, 1L, "certificate check");
    SetOption(h, CURLOPT_SSL_VERIFYHOST, 2L, "host name check");
    // The TLS library reads the file at each connection; the system's
    // directory of authorities stays in use too.
    const QByteArray authorities = Client.TrustedAuthoritiesPath();
    if (!authorities.isEmpty())
        SetOption(h, CURLOPT_CAINFO, authorities.constData(), "trusted authorities");

    SetOption(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, Client.ConnectionTimeout)),
              "connection time-out");
    // The progress callback enforces the response time-out exactly. libcurl's
    // low-speed check is the same rule measured over a sliding average, so it
    // can fire up to twice as late; it stays on because it also wakes the
    // transfer every second, which is what calls the progress callback.
    const long responseSeconds = std::max(1L, (long(Client.ResponseTimeout) + 999) / 1000);
    SetOption(h, CURLOPT_LOW_SPEED_LIMIT, 1L, "response time-out");
    SetOption(h, CURLOPT_LOW_SPEED_TIME, responseSeconds, "response time-out");
    SetOption(h, CURLOPT_TIMEOUT_MS, long(WholeTimeout.count()), "transfer time-out");

    // libcurl inflates what it asked for; the body we see is the plain one.
    SetOption(h, CURLOPT_ACCEPT_ENCODING, "gzip", "encoding");
    SetOption(h, CURLOPT_MAXFILESIZE_LARGE, BodyLimit, "size limit");

    // The share must be set (or cleared) on every call: curl_easy_reset leaves
    // it attached. An empty cookie file switches the cookie engine on without
    // reading or writing any file.
    if (Client.AllowCookies) {
        SetOption(h, CURLOPT_SHARE, Client.Cookies().Share, "cookies");
        SetOption(h, CURLOPT_COOKIEFILE, "", "cookies");
    } else {
        SetOption(h, CURLOPT_SHARE, static_cast<CURLSH*>(nullptr), "cookies");
    }
}

TNetHTTPRequest::TTransfer::TResult TNetHTTPRequest::TTransfer::Run(const TNetHTTPClient& Client,
                                                                   const QString& URL, qint64 Limit,
                                                                   int WholeTimeoutMs, TCancellation* Token,
                                                                   THTTPStreamReceiver* StreamTo)
{
    if (Token && Token->Cancelled())
        throw ENetHTTPCancelled(QStringLiteral("Cancelled fetching %1").arg(URL));
    if (ClassifyAddress(URL) != TAddressKind::Web)
        throw ENetHTTPClientException(
            QStringLiteral("Cannot fetch \"%1\": only http and https addresses are allowed").arg(URL),
            THTTPFailure::NotWebAddress);

    // Spaces and non-ASCII letters in an address from a document are encoded
    // here; libcurl expects a well-formed URL.
    const QByteArray encodedURL = QUrl(URL, QUrl::TolerantMode).toEncoded();

    // libcurl 7.88's curl_easy_reset drops the list of cookie files without
    // freeing it; clearing the list first (which keeps a shared jar's cookies)
    // stops a small leak on every call.
    curl_easy_setopt(Handle, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
    curl_easy_reset(Handle);
    Body.clear();
    BodyTooLarge = false;
    BodyLimit = std::max<curl_off_t>(1, Limit);
    Cancellation = Token;
    OutOfMemory = false;
    ResponseTimeout = std::chrono::milliseconds(std::max(1, Client.ResponseTimeout));
    WatchingSilence = false;
    SilentTooLong = false;
    WholeTimeout = std::chrono::milliseconds(std::clamp(WholeTimeoutMs, 1, TNetHTTPRequest::MaxWholeTransferTimeout));
    Receiver = StreamTo;
    HeadGiven = false;
    StoppedByReceiver = false;
    ReasonPhrase.clear();
    IcyMetaInterval = 0;
    ErrorText.fill('\0');
    Configure(Client, encodedURL);
    if (Receiver) {
        // A stream is endless and as large as it plays: only the silence and
        // the caller's own bound (if any) end it.
        SetOption(Handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0), "size limit");
        SetOption(Handle, CURLOPT_TIMEOUT_MS, WholeTimeoutMs > 0 ? long(WholeTimeoutMs) : 0L, "transfer time-out");
        if (WholeTimeoutMs <= 0)
            WholeTimeout = std::chrono::hours(24 * 365);
        else
            WholeTimeout = std::chrono::milliseconds(WholeTimeoutMs);
    }

    Started = Clock::now();
    CURLcode code = Perform(Token);
    if (Receiver && StoppedByReceiver && (code == CURLE_WRITE_ERROR || code == CURLE_OK))
        code = CURLE_OK;
    else if (Receiver && code == CURLE_OK && !GiveHead())
        code = CURLE_OK;
    if (code != CURLE_OK) {
        Body.clear();
        qCDebug(LogHttp).noquote() << "GET" << AddressForLog(URL) << "failed: libcurl error" << int(code)
                                   << QString::fromUtf8(curl_easy_strerror(code));
        ThrowFailure(code, URL);
    }

    TResult result;
    curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &result.StatusCode);
    qCDebug(LogHttp).noquote() << "GET" << AddressForLog(URL) << "answered HTTP status" << result.StatusCode << "with"
                               << Body.size() << "bytes";
    const char* contentType = nullptr;
    if (curl_easy_getinfo(Handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        result.ContentType = contentType;
    result.FinalURL = URL;
    const char* finalURL = nullptr;
    if (curl_easy_getinfo(Handle, CURLINFO_REDIRECT_COUNT, &result.Redirects) == CURLE_OK && result.Redirects > 0 &&
        curl_easy_getinfo(Handle, CURLINFO_EFFECTIVE_URL, &finalURL) == CURLE_OK && finalURL)
        result.FinalURL = QString::fromUtf8(finalURL);
    return result;
}

CURLcode TNetHTTPRequest::TTransfer::Perform(TCancellation* Token)
{
    // curl_easy_perform cannot be woken from another thread; the multi loop
    // can (curl_multi_wakeup), in every phase, the connect included.
    if (curl_multi_add_handle(Multi, Handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    std::optional<TCancellation::TRegistration> wakeUp;
    if (Token)
        wakeUp.emplace(*Token, [multi = Multi] { curl_multi_wakeup(multi); });

    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(Multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int waiting = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi, &waiting)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == Handle) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        if (Token && Token->Cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(Multi, nullptr, 0, IdleWaitMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    wakeUp.reset();
    // Also ends a transfer given up half-way; its connection is closed.
    curl_multi_remove_handle(Multi, Handle);
    return result;
}

void TNetHTTPRequest::TTransfer::ThrowFailure(CURLcode Code, const QString& URL) const
{
    QString detail = QString::fromUtf8(ErrorText.data()).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(Code));

    QString what;
    THTTPFailure kind = THTTPFailure::Other;
    switch (Code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        kind = THTTPFailure::HostNotFound;
        what = QStringLiteral("Could not find the server of %1: %2");
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        kind = THTTPFailure::Reset;
        what = QStringLiteral("The connection to %1 was lost: %2");
        break;
    case CURLE_COULDNT_CONNECT: {
        kind = THTTPFailure::Refused;
        // The system's reason ("Connection refused") says more than libcurl's summary.
        long osError = 0;
        if (curl_easy_getinfo(Handle, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0)
            detail = QString::fromLocal8Bit(std::strerror(int(osError)));
        what = QStringLiteral("Could not connect to %1: %2");
        break;
    }
    case CURLE_OPERATION_TIMEDOUT:
        // libcurl says the same of a connection not made in time; only the
        // whole bound takes this long. Its clock and ours may differ by a
        // fraction of a millisecond at the bound.
        if (Clock::now() - Started + WholeTimeoutSlack >= WholeTimeout)
            throw ENetHTTPTransferTooLong(QStringLiteral("Timed out fetching %1: the whole answer took longer than %2 ms")
                                              .arg(FailedAddress(Code, URL))
                                              .arg(WholeTimeout.count()));
        kind = THTTPFailure::TimedOut;
        what = QStringLiteral("Timed out fetching %1: %2");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        kind = THTTPFailure::Tls;
        what = QStringLiteral("Secure connection to %1 failed: %2");
        break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // Only a redirect gets here, as the address itself was checked before;
        // libcurl has already moved the effective address to the refused target.
        const char* target = nullptr;
        if (curl_easy_getinfo(Handle, CURLINFO_EFFECTIVE_URL, &target) == CURLE_OK && target)
            detail = QString::fromUtf8(target);
        kind = THTTPFailure::NotWebAddress;
        what = QStringLiteral("Refused the redirect from %1 to %2: only http and https addresses are allowed");
        break;
    }
    case CURLE_TOO_MANY_REDIRECTS:
        kind = THTTPFailure::TooManyRedirects;
        what = QStringLiteral("Too many redirects fetching %1: %2");
        break;
    case CURLE_FILESIZE_EXCEEDED:
        kind = THTTPFailure::TooLarge;
        detail = QStringLiteral("more than %1").arg(SizeText(BodyLimit));
        what = QStringLiteral("The answer from %1 is too large: %2");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        if (Cancellation && Cancellation->Cancelled())
            throw ENetHTTPCancelled(QStringLiteral("Cancelled fetching %1").arg(URL));
        if (SilentTooLong) {
            kind = THTTPFailure::TimedOut;
            detail = QStringLiteral("nothing received for %1 ms").arg(
                std::chrono::duration_cast<std::chrono::milliseconds>(ResponseTimeout).count());
            what = QStringLiteral("Timed out fetching %1: %2");
        }
        break;
    case CURLE_WRITE_ERROR:
        if (BodyTooLarge) {
            kind = THTTPFailure::TooLarge;
            detail = QStringLiteral("more than %1").arg(SizeText(BodyLimit));
            what = QStringLiteral("The answer from %1 is too large: %2");
        } else if (OutOfMemory) {
            what = QStringLiteral("Not enough memory for the answer from %1 (%2)");
        }
        break;
    default:
        break;
    }
    if (what.isEmpty())
        what = QStringLiteral("Could not fetch %1: %2");
    throw ENetHTTPClientException(what.arg(FailedAddress(Code, URL), detail), kind);
}

QString TNetHTTPRequest::TTransfer::FailedAddress(CURLcode Code, const QString& URL) const
{
    // After a redirect the address that failed is where the redirect led,
    // not the one asked for: name both. A refused redirect names its target
    // in its own words already.
    long redirects = 0;
    const char* target = nullptr;
    if (Code == CURLE_UNSUPPORTED_PROTOCOL || Code == CURLE_TOO_MANY_REDIRECTS ||
        curl_easy_getinfo(Handle, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK || redirects <= 0 ||
        curl_easy_getinfo(Handle, CURLINFO_EFFECTIVE_URL, &target) != CURLE_OK || !target)
        return URL;
    // The target comes from the server: it is shown without credentials and cut when long.
    return QStringLiteral("%1 (redirected from %2)").arg(AddressForLog(QString::fromUtf8(target)), URL);
}

TNetHTTPRequest::TNetHTTPRequest(TNetHTTPClient& Client, TCancelToken Cancellation)
    : FCancellation(std::move(Cancellation)), FClient(Client), FTransfer(std::make_unique<TTransfer>())
{
}

TNetHTTPRequest::~TNetHTTPRequest() = default;

TNetHTTPRequest::TResponse TNetHTTPRequest::Get(const QString& URL)
{
    FFinalURL.clear();
    FRedirects = 0;
    const auto result = FTransfer->Run(FClient, URL, MaxBodyBytes, WholeTransferTimeout, FCancellation.get());
    FFinalURL = result.FinalURL;
    FRedirects = int(result.Redirects);
    TResponse response;
    response.FinalURL = result.FinalURL;
    response.Redirects = int(result.Redirects);
    response.StatusCode = int(result.StatusCode);
    response.ContentAsString = DecodeHTTPBody(FTransfer->Body, result.ContentType);
    response.ContentType = result.ContentType;
    response.BodyBytes = FTransfer->Body.size();
    FTransfer->Body.clear();
    return response;
}

int TNetHTTPRequest::Get(const QString& URL, QByteArray& Body)
{
    FFinalURL.clear();
    FRedirects = 0;
    const auto result = FTransfer->Run(FClient, URL, MaxBodyBytes, WholeTransferTimeout, FCancellation.get());
    FFinalURL = result.FinalURL;
    FRedirects = int(result.Redirects);
    Body = std::move(FTransfer->Body);
    FTransfer->Body = QByteArray();
    return int(result.StatusCode);
}

TNetHTTPRequest::TStreamEnd TNetHTTPRequest::Stream(const QString& URL, THTTPStreamReceiver& Receiver,
                                                    int WholeTimeoutMs)
{
    FTransfer->Run(FClient, URL, 0, WholeTimeoutMs, FCancellation.get(), &Receiver);
    const bool stopped = FTransfer->StoppedByReceiver;
    FTransfer->Receiver = nullptr;
    return stopped ? TStreamEnd::StoppedByReceiver : TStreamEnd::Finished;
}
