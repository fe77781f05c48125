/*
 * Stubs that send one line to a replaceable trace sink and return Unsupported, all through
 * reportUnsupported.
 */
#include "zv_platform_unsupported.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace zvplatform {

namespace {

void stderrSink(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

// Atomic, so one thread can change the sink while another reports.
std::atomic<TraceSink> g_sink{stderrSink};

} // namespace

void setTraceSink(TraceSink sink)
{
    g_sink.store(sink ? sink : stderrSink);
}

Status reportUnsupported(const char* what)
{
    const std::string line = std::string("zvplatform: ") + what + " is not supported on this system";
    // The text lives in a local string, so a sink that keeps the line must copy it.
    g_sink.load()(line.c_str());
    return Status::Unsupported;
}

Status setFirewallState() { return reportUnsupported("setFirewallState"); }
Status queryFirewallRule() { return reportUnsupported("queryFirewallRule"); }
Status runElevated() { return reportUnsupported("runElevated"); }
Status newConsole() { return reportUnsupported("newConsole"); }
Status toTraditionalChinese() { return reportUnsupported("toTraditionalChinese"); }

} // namespace zvplatform
