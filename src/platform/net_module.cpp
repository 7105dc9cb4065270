/*
 * Opens the shared library beside the program once, on first request, and hands out its table of
 * function pointers. netModule() keeps what load() answered, null included, so a failed load is
 * not tried again. netCalls() turns a null into kMissing, whose functions fail or answer nothing.
 * The reason travels through loadError(), which load() fills and noStrerror() and netModuleError()
 * read.
 */
#include "platform/net_module.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

// Stand-ins while the module is missing: every transfer fails with the reason, the keyring
// is not there.
QByteArray& loadError() {
    static QByteArray e;
    return e;
}
CURLcode noGlobalInit(long) {
    return CURLE_FAILED_INIT;
}
CURL* noEasyInit() {
    return nullptr;
}
void noEasyReset(CURL*) {}
void noEasyCleanup(CURL*) {}
CURLcode noSetopt(CURL*, CURLoption, ...) {
    return CURLE_FAILED_INIT;
}
CURLcode noGetinfo(CURL*, CURLINFO, ...) {
    return CURLE_FAILED_INIT;
}
CURLcode noPerform(CURL*) {
    return CURLE_FAILED_INIT;
}
const char* noStrerror(CURLcode) {
    return loadError().constData();
}
curl_slist* noSlistAppend(curl_slist*, const char*) {
    return nullptr;
}
void noSlistFreeAll(curl_slist*) {}
int noKeyring() {
    return 0;
}
char* noLookup(const char*, const char*) {
    return nullptr;
}
int noStore(const char*, const char*, const char*, const char*) {
    return 0;
}
void noClear(const char*, const char*) {}
void noFree(char*) {}

const TwNetCalls kMissing = {
    kTwNetVersion, noGlobalInit,  noEasyInit,     noEasyReset, noEasyCleanup, noSetopt, noGetinfo, noPerform,
    noStrerror,    noSlistAppend, noSlistFreeAll, noKeyring,   noLookup,      noStore,  noClear,   noFree};

QString programDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Qt gives the directory only once an application object exists; until then the link to the
    // running executable is resolved, so /usr/bin/app gives /usr/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

const TwNetCalls* load() {
    const QByteArray path = QFile::encodeName(programDir() + QStringLiteral("/libtarnwillow-net.so"));
    void* lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        loadError() = "The transfer module could not be loaded: " + QByteArray(dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<const TwNetCalls* (*)()>(dlsym(lib, "tw_net_calls"));
    const TwNetCalls* calls = entry ? entry() : nullptr;
    // version is the struct's first field, so it is compared before anything relies on the layout
    // of the rest.
    if (!calls || calls->version != kTwNetVersion) {
        loadError() = "The transfer module " + path + " does not belong to this program.";
        dlclose(lib);
        return nullptr;
    }
    // The library stays open on success: the table and the functions it points to live in it.
    return calls;
}

} // namespace

const TwNetCalls* netModule() {
    static const TwNetCalls* calls = load();
    return calls;
}

const TwNetCalls& netCalls() {
    const TwNetCalls* calls = netModule();
    return calls ? *calls : kMissing;
}

const char* netModuleError() {
    // Makes sure the load has been tried, else the text would be empty for want of an attempt.
    netModule();
    return loadError().constData();
}
