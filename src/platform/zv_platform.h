// The outcome every platform call reports: done, failed, or not available on
// this operating system (the caller then falls back or tells the user).
#pragma once

namespace zvplatform {

enum class Status { Ok, Failed, Unsupported };

// "ok", "failed" or "unsupported"; a static text.
const char* statusText(Status status);

} // namespace zvplatform
