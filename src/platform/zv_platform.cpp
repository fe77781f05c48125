/*
 * Maps a Status to a fixed text; values outside the enum read "failed".
 */
#include "zv_platform.h"

namespace zvplatform {

const char* statusText(Status status)
{
    switch (status) {
    case Status::Ok: return "ok";
    case Status::Failed: return "failed";
    case Status::Unsupported: return "unsupported";
    }
    return "failed";
}

} // namespace zvplatform
