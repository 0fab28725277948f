#include "wayhub/WayhubServer.h"

#include <cstdlib>

#include "wayhub/ClientSessionPool.h"
#include "wayhub/DeviceSessionPool.h"

namespace wayhub {

namespace {

// Tests shorten the sessions' life through this variable so that no test
// waits the full 20 seconds.
constexpr const char* kSessionLifeVariable = "WAYHUB_SESSION_LIFE_MS";
// And how long a silent session keeps its place in a full pool.
constexpr const char* kSilentGraceVariable = "WAYHUB_SILENT_GRACE_MS";

std::chrono::milliseconds FromEnvironment(const char* variable, std::chrono::milliseconds fallback) {
    if (const char* text = std::getenv(variable)) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && value > 0) return std::chrono::milliseconds(value);
    }
    return fallback;
}

}  // namespace

CWayhubServer::CWayhubServer(CDeviceSessionPool& devicePool, CClientSessionPool& clientPool)
    : devicePool_(devicePool), clientPool_(clientPool) {}

CWayhubServer::~CWayhubServer() { CloseListeners(); }

int CWayhubServer::Start(std::uint16_t devicePort, std::uint16_t clientPort) {
    if (deviceListener_ || clientListener_) return -1;
    ApplySessionLife();
    // A listener that fails here is closed again as it goes out of scope.
    auto device = std::make_unique<CListener>(devicePool_);
    auto client = std::make_unique<CListener>(clientPool_);
    if (device->Listen(devicePort) != 0 || client->Listen(clientPort) != 0) return -1;
    deviceListener_ = std::move(device);
    clientListener_ = std::move(client);
    return 0;
}

void CWayhubServer::Stop() {
    // Listeners first: a connection accepted meanwhile would otherwise start
    // a session after the pools were told to stop.
    CloseListeners();
    devicePool_.StopAll();
    clientPool_.StopAll();
}

void CWayhubServer::CloseListeners() {
    if (deviceListener_) deviceListener_->Close();
    if (clientListener_) clientListener_->Close();
    deviceListener_.reset();
    clientListener_.reset();
}

void CWayhubServer::ApplySessionLife() {
    const auto life = FromEnvironment(kSessionLifeVariable, CSessionPool::kDefaultSessionLife);
    const auto grace = FromEnvironment(kSilentGraceVariable, CSessionPool::kDefaultSilentGrace);
    for (CSessionPool* pool : {static_cast<CSessionPool*>(&devicePool_), static_cast<CSessionPool*>(&clientPool_)}) {
        pool->SetSessionLife(life);
        pool->SetSilentGrace(grace);
    }
}

}  // namespace wayhub
