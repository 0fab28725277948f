/*
 * Sends log entries to one replaceable sink under a mutex, and trace lines to NetTrace behind a
 * separate atomic switch.
 */
#include "service/ServiceLog.h"

#include "zorvik/base/NetTrace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Service {
namespace {

std::mutex g_sinkMutex;
LogSink g_sink;
std::atomic<bool> g_trace{true};

}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void WriteLog(const std::string& name, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
        // The sink runs with the mutex held, so it must not call WriteLog or SetLogSink itself:
        // the mutex is not recursive.
        g_sink(name, text);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", name.c_str(), text.c_str());
}

void SetTraceOn(bool on) { g_trace.store(on); }

bool TraceOn() { return g_trace.load(std::memory_order_relaxed); }

void TraceLine(const std::string& text) {
    if (TraceOn()) Zorvik::NetTrace::Line(text);
}

}  // namespace Service
