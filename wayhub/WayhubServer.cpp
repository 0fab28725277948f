#include "WayhubServer.h"

#include <cstdlib>

#include "ClientSessionPool.h"
#include "DeviceSessionPool.h"

namespace wayhub {

namespace {

// Tests shorten the sessions' life through this variable so that no test
// waits the full 20 seconds.
constexpr const char* kSessionLifeVariable = "WAYHUB_SESSION_LIFE_MS";

}  // namespace

CWayhubServer::CWayhubServer(CDeviceSessionPool& devicePool, CClientSessionPool& clientPool)
    : m_devicePool(devicePool), m_clientPool(clientPool) {}

CWayhubServer::~CWayhubServer() { CloseListeners(); }

int CWayhubServer::Start(std::uint16_t devicePort, std::uint16_t clientPort) {
    if (m_deviceListener || m_clientListener) return -1;
    ApplySessionLife();
    // A listener that fails here is closed again as it goes out of scope.
    auto device = std::make_unique<CListener>(m_devicePool);
    auto client = std::make_unique<CListener>(m_clientPool);
    if (device->Listen(devicePort) != 0 || client->Listen(clientPort) != 0) return -1;
    m_deviceListener = std::move(device);
    m_clientListener = std::move(client);
    return 0;
}

void CWayhubServer::Stop() {
    // Listeners first: a connection accepted meanwhile would otherwise start
    // a session after the pools were told to stop.
    CloseListeners();
    m_devicePool.StopAll();
    m_clientPool.StopAll();
}

void CWayhubServer::CloseListeners() {
    if (m_deviceListener) m_deviceListener->Close();
    if (m_clientListener) m_clientListener->Close();
    m_deviceListener.reset();
    m_clientListener.reset();
}

void CWayhubServer::ApplySessionLife() {
    auto life = CSessionPool::kDefaultSessionLife;
    if (const char* text = std::getenv(kSessionLifeVariable)) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && value > 0) life = std::chrono::milliseconds(value);
    }
    m_devicePool.SetSessionLife(life);
    m_clientPool.SetSessionLife(life);
}

}  // namespace wayhub
