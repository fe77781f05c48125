// Scoped helpers for tests that look at what the trace wrote: the lines kept
// in the default trace's output ring, the default trace's level, and the
// text printed on standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "zv_trace.h"

// Sets the default trace's level for one scope, so hidden lines show (or
// shown ones hide), and puts the old level back at the end.
class TraceLevel {
public:
    explicit TraceLevel(zv_trace_level level) : saved_((zv_trace_level)zv_trace_default()->trace_level)
    {
        zv_trace_set_level(zv_trace_default(), level);
    }
    ~TraceLevel() { zv_trace_set_level(zv_trace_default(), saved_); }
    TraceLevel(const TraceLevel&) = delete;
    TraceLevel& operator=(const TraceLevel&) = delete;

private:
    zv_trace_level saved_;
};

// Collects what the default trace writes to its output ring during its life,
// at the given level (the library's own default unless said).
class TraceCapture {
public:
    explicit TraceCapture(zv_trace_level level = ZV_TRACE_LEVEL_NOTICE)
        : level_(level), tra_(zv_trace_default()), pos_(tra_->record_pos)
    {
    }
    std::string text() const
    {
        std::string out;
        for (zv_s32_t i = pos_; i != tra_->record_pos; i = (i + 1) % ZV_TRACE_RECORD_SIZE)
            out += tra_->record[i];
        return out;
    }
    bool has(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    TraceLevel level_;
    zv_trace* tra_;
    zv_s32_t pos_;
};

// Collects what is printed on standard output during its life (or until
// text() is called once).
class StdoutCapture {
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    ~StdoutCapture()
    {
        if (!done_)
            testing::internal::GetCapturedStdout();
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string text()
    {
        done_ = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool done_ = false;
};
